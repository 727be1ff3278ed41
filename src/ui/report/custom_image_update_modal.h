#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QPixmap>

#include "domain/models/image_comment_model.h"
#include "ui/kit/custom_app_modal.h"

namespace zelmor {

class CustomButton;
class CustomHoverIconButton;
class CustomNotificationDialog;
class CustomReactiveTextFormField;
class FormControl;
class ImagePickArea;

// Picks, replaces, captions or deletes one picture. It works on a copy made through the
// picture's JSON form (id, path, caption and dates; the bytes are read again from the file), so
// nothing the user does here reaches the caller's record before "Salvar". A picture whose file
// has gone opens as a new one.
class CustomImageUpdateModal : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kHeightWithCaption = 650;
    static constexpr int kHeightWithoutCaption = 520;
    static constexpr int kPictureArea = 300;
    // The picture gives up room to a short window down to this side.
    static constexpr int kSmallestPictureArea = 160;

    struct Inputs {
        QString label;  // the noun in the title: "imagem"
        std::optional<ImageCommentModel> picture;
        std::function<void(const ImageCommentModel&)> onSave;
        std::function<void()> onDelete;
        bool showComment = false;
    };

    explicit CustomImageUpdateModal(Inputs inputs, QWidget* parent = nullptr);

    bool isNew() const { return _isNew; }
    const ImageCommentModel& image() const { return _image; }
    // Asks the picker for a file, as a click on the picture does.
    void chooseFile();
    // "Salvar": keeps the dialog open with an error notice when there is nothing to save.
    void save();

    ImagePickArea* pickArea() const { return _area; }
    CustomReactiveTextFormField* commentField() const { return _commentField; }
    CustomHoverIconButton* deleteButton() const { return _delete; }
    CustomButton* cancelButton() const { return _cancel; }
    CustomButton* saveButton() const { return _save; }
    // The delete confirmation while it is open; null otherwise.
    CustomNotificationDialog* deleteConfirmation() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _confirmDelete();
    void _fitToWindow();

    Inputs _inputs;
    ImageCommentModel _image;
    bool _isNew = true;
    FormControl* _comment = nullptr;
    ImagePickArea* _area = nullptr;
    CustomReactiveTextFormField* _commentField = nullptr;
    CustomHoverIconButton* _delete = nullptr;
    CustomButton* _cancel = nullptr;
    CustomButton* _save = nullptr;
};

// The picture area of the dialog, inside a dashed frame: the placeholder and "Clique para
// selecionar uma imagem" while there is no picture, else the picture, veiled with a red edit
// badge under the mouse. A click asks for a file.
class ImagePickArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBadgeSize = 160;

    ImagePickArea(int side, QWidget* parent = nullptr);

    // Shows `picture` (its bytes decoded), or the invitation to choose one.
    void setPicture(ImageCommentModel& picture);
    bool showsPicture() const { return _showsPicture; }
    QString invitationText() const;

    // A square of `side`; the picture is fitted again.
    void setSide(int side);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _fitPicture();

    QImage _image;
    QPixmap _pixmap;
    bool _showsPicture = false;
    bool _hovered = false;
};

}  // namespace zelmor
