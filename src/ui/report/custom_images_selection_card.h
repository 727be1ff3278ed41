#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/models/image_comment_model.h"
#include "ui/report/custom_image_update_modal.h"

class QGridLayout;

namespace zelmor {

class CustomHoverIconButton;
class CustomImageMiniatureCard;

// The report's photographs: an add tile, then one thumbnail per picture in list order. The list
// is edited in place: saving a picture replaces the entry with its id (same place) or appends
// it; deleting removes every entry with its id.
class CustomImagesSelectionCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileSize = 80;
    static constexpr int kAddButtonSize = 40;
    static constexpr int kTilesPerRow = 7;

    explicit CustomImagesSelectionCard(std::vector<ImageCommentModel>& pictures,
                                       QWidget* parent = nullptr);

    CustomHoverIconButton* addButton() const { return _add; }
    QWidget* addTile() const { return _addTile; }
    const std::vector<CustomImageMiniatureCard*>& thumbnails() const { return _thumbnails; }
    CustomImageUpdateModal* dialog() const { return _dialog; }

    // The dialog for a new picture (as the add tile does) or for the picture at `index`.
    void openDialog(std::optional<std::size_t> index);

private:
    void _rebuild();

    std::vector<ImageCommentModel>& _pictures;
    QGridLayout* _grid = nullptr;
    QWidget* _addTile = nullptr;
    CustomHoverIconButton* _add = nullptr;
    std::vector<CustomImageMiniatureCard*> _thumbnails;
    QPointer<CustomImageUpdateModal> _dialog;
};

}  // namespace zelmor
