/*
 * Shows the report's pictures as a grid of tiles and opens one dialog at a time to add, edit or
 * delete an entry. The dialog's callbacks change the caller's vector, which is held by reference
 * and so must outlive this card. They leave the grid alone: it is thrown away and built again when
 * the dialog finishes, whatever the outcome. Each thumbnail remembers its position in the list, so
 * any change to the list has to be followed by a rebuild before those positions are used again.
 */
#include "ui/report/custom_images_selection_card.h"

#include <algorithm>

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/custom_hover_icon_button.h"
#include "ui/report/custom_image_miniature_card.h"
#include "ui/report/custom_image_update_modal.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
// The grey tile with the red round button in its middle; the button itself is transparent over
// the circle the tile paints, so its hover tint lights the circle.
class AddTile : public QWidget {
public:
    explicit AddTile(QWidget* parent) : QWidget(parent) {
        setObjectName("imagesAddTile");
        setFixedSize(CustomImagesSelectionCard::kTileSize, CustomImagesSelectionCard::kTileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(AppBox::roundedPath(QRectF(rect()), AppBox::radiusSmall),
                         QColor(AppColors::lightGrey));
        const qreal side = CustomImagesSelectionCard::kAddButtonSize;
        QRectF circle(0, 0, side, side);
        // With an 80 pixel tile and a 40 pixel button the circle runs from 20 to 60 on both axes,
        // the same square _rebuild() gives the button.
        circle.moveCenter(QRectF(rect()).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(AppColors::primaryRed));
        painter.drawEllipse(circle);
    }
};
}  // namespace

CustomImagesSelectionCard::CustomImagesSelectionCard(std::vector<ImageCommentModel>& pictures,
                                                     QWidget* parent)
    : QWidget(parent), _pictures(pictures) {
    setObjectName("customImagesSelectionCard");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::main);
    auto* title = styledLabel(QStringLiteral("Adicionar imagens"), AppTextStyles::l(), this);
    title->setObjectName("imagesTitle");
    column->addWidget(title);
    _grid = new QGridLayout;
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(AppSpace::n);
    column->addLayout(_grid);
    _rebuild();
}

void CustomImagesSelectionCard::_rebuild() {
    // takeAt() hands over only the layout item, so the item and its widget are released
    // separately. The widget goes through deleteLater() so that a tile still handling an event is
    // not destroyed under it. The add button goes with its tile, being its child.
    while (QLayoutItem* item = _grid->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old thumbnails are about to be destroyed, so their pointers must not stay in the list.
    _thumbnails.clear();
    _addTile = new AddTile(this);
    _add = new CustomHoverIconButton(AppAssets::add, 24, _addTile);
    _add->setObjectName("imagesAdd");
    _add->setIconColor(QColor(AppColors::white));
    _add->setBoxSize(QSize(kAddButtonSize, kAddButtonSize));
    _add->setTooltipText(QStringLiteral("Adicionar nova imagem"));
    // The tile has no layout, so the button is placed by hand: (80 - 40) / 2 = 20 from the left
    // and the top.
    _add->move((kTileSize - kAddButtonSize) / 2, (kTileSize - kAddButtonSize) / 2);
    connect(_add, &QAbstractButton::clicked, this, [this] { openDialog(std::nullopt); });
    _grid->addWidget(_addTile, 0, 0);
    for (std::size_t at = 0; at < _pictures.size(); ++at) {
        auto* thumbnail = new CustomImageMiniatureCard(
            _pictures[at], kTileSize, kTileSize, [this, at] { openDialog(at); }, this);
        thumbnail->setObjectName("imagesThumbnail");
        // Slot 0 belongs to the add tile, so pictures start one further on. With 7 tiles per row,
        // picture 5 takes slot 6 (row 0, column 6) and picture 6 takes slot 7 (row 1, column 0).
        const int slot = static_cast<int>(at) + 1;
        _grid->addWidget(thumbnail, slot / kTilesPerRow, slot % kTilesPerRow);
        _thumbnails.push_back(thumbnail);
    }
    // Tiles use columns 0 to 6. The empty column 7 takes the spare width, which keeps the tiles
    // packed to the left.
    _grid->setColumnStretch(kTilesPerRow, 1);
}

void CustomImagesSelectionCard::openDialog(std::optional<std::size_t> index) {
    // _dialog is a QPointer, so it turns null by itself once the closed dialog is destroyed; until
    // then further requests are ignored. An index past the end is ignored too, while no index
    // means a new picture.
    if (_dialog || (index && *index >= _pictures.size()))
        return;
    std::optional<ImageCommentModel> picture;
    if (index)
        picture = _pictures[*index];
    // The id the dialog works on: a new picture's own id is made by the dialog, and nothing in
    // the list can match it.
    const std::string editedId = picture ? picture->id : std::string();
    _dialog = new CustomImageUpdateModal(
        {
            .label = QStringLiteral("imagem"),
            .picture = picture,
            .onSave =
                [this](const ImageCommentModel& saved) {
                    // Appending can move the vector's elements, so a reference to an entry taken
                    // before a save may not be used after it.
                    auto found = std::find_if(
                        _pictures.begin(), _pictures.end(),
                        [&](const ImageCommentModel& entry) { return entry.id == saved.id; });
                    if (found != _pictures.end())
                        found->updateFromClone(saved);
                    else
                        _pictures.push_back(saved);
                },
            .onDelete =
                [this, editedId] {
                    // For a new picture editedId is empty and nothing is erased, not even an entry
                    // that has an empty id itself. The id is captured by value because this runs
                    // after openDialog() has returned.
                    std::erase_if(_pictures, [&](const ImageCommentModel& entry) {
                        return !editedId.empty() && entry.id == editedId;
                    });
                },
            .showComment = true,
        },
        this);
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(_dialog, &QDialog::finished, this, &CustomImagesSelectionCard::_rebuild);
    // open() returns at once, so results arrive only through the callbacks and finished(), which
    // is also emitted on cancel.
    _dialog->open();
}

}  // namespace zelmor
