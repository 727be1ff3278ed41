#pragma once

#include <QPointer>
#include <QWidget>

#include "domain/models/image_comment_model.h"
#include "ui/report/custom_image_update_modal.h"

class QHBoxLayout;

namespace zelmor {

class CustomButton;
class CustomImageMiniatureCard;

// The logo control: "Selecionar logo" (or "Editar logo" with a thumbnail beside it once there
// is a picture). Saving in its dialog copies the picture into the record it was given; deleting
// gives that record a fresh empty picture, so the report falls back to the program's own logo.
class CustomImageSelectionCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 60;

    explicit CustomImageSelectionCard(ImageCommentModel& picture, QWidget* parent = nullptr);

    const ImageCommentModel& workingCopy() const { return _image; }
    CustomButton* button() const { return _button; }
    // Null while there is no picture.
    CustomImageMiniatureCard* thumbnail() const { return _thumbnail; }
    // The dialog while it is open; null otherwise.
    CustomImageUpdateModal* dialog() const { return _dialog; }
    void openDialog();

private:
    void _rebuild();

    ImageCommentModel& _picture;
    ImageCommentModel _image;
    QHBoxLayout* _row = nullptr;
    CustomButton* _button = nullptr;
    CustomImageMiniatureCard* _thumbnail = nullptr;
    QPointer<CustomImageUpdateModal> _dialog;
};

}  // namespace zelmor
