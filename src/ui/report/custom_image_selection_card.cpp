/*
 * Lets the user choose, change or remove a logo, keeping two records in step: the caller's, held
 * by reference, and a working copy that feeds the button, the thumbnail and the dialog. The
 * dialog's callbacks write to both, and its finished signal then rebuilds the row from the copy.
 * The caller's record must outlive this widget.
 */
#include "ui/report/custom_image_selection_card.h"

#include <QHBoxLayout>

#include "ui/kit/custom_button.h"
#include "ui/report/custom_image_miniature_card.h"
#include "ui/report/custom_image_update_modal.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {
constexpr int kButtonWidth = 220;
}  // namespace

CustomImageSelectionCard::CustomImageSelectionCard(ImageCommentModel& picture, QWidget* parent)
    : QWidget(parent), _picture(picture), _image(ImageCommentModel::fromJson(picture.toJson())) {
    setObjectName("customImageSelectionCard");
    setFixedHeight(kHeight);
    // The caller's bytes, when it has them, save reading the file again.
    _image.bytes = picture.bytes;
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(AppSpace::l);
    _rebuild();
}

void CustomImageSelectionCard::_rebuild() {
    // takeAt() hands over the layout item but not its widget, so the two are freed separately; the
    // stretch at the end has no widget. deleteLater() puts off the widget's destruction until
    // control is back in the event loop.
    while (QLayoutItem* item = _row->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old thumbnail is about to be deleted, and without a picture no new one replaces it.
    _thumbnail = nullptr;
    const bool hasImage = _image.hasImage();
    _button = new CustomButton(
        hasImage ? QStringLiteral("Editar logo") : QStringLiteral("Selecionar logo"),
        hasImage ? AppAssets::edit32 : AppAssets::imageMiniature120, this);
    _button->setObjectName("logoButton");
    _button->setIconColor(QColor(AppColors::white));
    _button->setFixedSize(kButtonWidth, kHeight);
    connect(_button, &QAbstractButton::clicked, this, &CustomImageSelectionCard::openDialog);
    _row->addWidget(_button);
    if (hasImage) {
        // The thumbnail works on the copy, which lives as long as this widget, and its tap opens
        // the same dialog as the button.
        _thumbnail = new CustomImageMiniatureCard(
            _image, kHeight, kHeight, [this] { openDialog(); }, this);
        _row->addWidget(_thumbnail);
    }
    _row->addStretch(1);
}

void CustomImageSelectionCard::openDialog() {
    // The button and the thumbnail both lead here, so a dialog that is still open is left alone.
    if (_dialog)
        return;
    _dialog = new CustomImageUpdateModal({
                                             .label = QStringLiteral("imagem"),
                                             .picture = _image,
                                             .onSave =
                                                 [this](const ImageCommentModel& saved) {
                                                     _picture.updateFromClone(saved);
                                                     _image.updateFromClone(saved);
                                                 },
                                             .onDelete =
                                                 [this] {
                                                     // A default record goes into both, so the next
                                                     // rebuild finds no picture and offers "Selecionar
                                                     // logo".
                                                     const ImageCommentModel fresh;
                                                     _picture.updateFromClone(fresh);
                                                     _image.updateFromClone(fresh);
                                                 },
                                             .showComment = false,
                                         },
                                         this);
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes after cancelling as well as after accepting. The dialog runs onSave and
    // onDelete before it accepts, so the copy is already up to date when the row is rebuilt.
    connect(_dialog, &QDialog::finished, this, &CustomImageSelectionCard::_rebuild);
    _dialog->open();
}

}  // namespace zelmor
