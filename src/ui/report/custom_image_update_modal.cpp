/*
 * Implements a square area that previews a picture and takes clicks, and the dialog around it for
 * choosing, captioning, saving or deleting that picture. The dialog works on its own record: a
 * chosen file changes only that record and the preview. The caller hears of changes through two
 * callbacks, one run by save() and one by a confirmed delete, both before the dialog accepts. Once
 * shown, the dialog shrinks the area if its content would have to scroll.
 */
#include "ui/report/custom_image_update_modal.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/app_wrap_cubit.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_dashed_border_card.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/report/custom_image_miniature_card.h"
#include "ui/report/image_file_picker.h"
#include "ui/report/report_form_parts.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr char kInvitation[] = "Clique para selecionar uma imagem";
constexpr int kPlaceholderSize = 120;

}  // namespace

ImagePickArea::ImagePickArea(int side, QWidget* parent) : QWidget(parent) {
    setObjectName("imagePickArea");
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// Follows the state set by _fitPicture(), so it matches what paintEvent() draws: text without a
// picture, nothing with one.
QString ImagePickArea::invitationText() const {
    return _showsPicture ? QString() : QString::fromUtf8(kInvitation);
}

void ImagePickArea::setPicture(ImageCommentModel& picture) {
    // The decoded picture is kept at full size so that setSide() can scale it afresh instead of
    // reducing an already reduced pixmap. Bytes that do not decode give a null image and end in
    // the invitation.
    _image = picture.hasImage() ? QImage::fromData(picture.bytes) : QImage();
    _fitPicture();
}

void ImagePickArea::setSide(int side) {
    if (side == width())
        return;
    // The new size has to be in place first, because _fitPicture() reads size().
    setFixedSize(side, side);
    _fitPicture();
}

void ImagePickArea::_fitPicture() {
    // Both are reset first, so a null image leaves the area in its invitation state, also when a
    // picture was shown before.
    _showsPicture = false;
    _pixmap = QPixmap();
    if (!_image.isNull()) {
        const QSizeF fitted =
            IconHelper::getImageSizeWithAspectRatio(QSizeF(_image.size()), QSizeF(size()));
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels and then marked with the ratio: a fitted size of 300 by 150 at
        // ratio 2 becomes 600 by 300 pixels, drawn as 300 by 150. Unlike the thumbnail, nothing is
        // cropped.
        _pixmap = QPixmap::fromImage(_image.scaled((fitted * ratio).toSize(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
        _pixmap.setDevicePixelRatio(ratio);
        _showsPicture = true;
    }
    update();
}

void ImagePickArea::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _hovered = true;
    update();
}

void ImagePickArea::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _hovered = false;
    update();
}

void ImagePickArea::mouseReleaseEvent(QMouseEvent* event) {
    // The signal is sent only when the button is let go inside the area, so a press can still be
    // taken back by dragging out.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ImagePickArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    const QPainterPath shape = AppBox::roundedPath(area, CustomDashedBorderCard::kRadius);
    // Without a picture the painting ends in this branch, so the veil and badge below appear over
    // a picture only.
    if (!_showsPicture) {
        painter.fillPath(shape, QColor(AppColors::lightGrey));
        const QPixmap placeholder = IconHelper::pixmapFitted(
            AppAssets::imageMiniature120, QSize(kPlaceholderSize, kPlaceholderSize));
        QRectF icon(QPointF(0, 0), placeholder.deviceIndependentSize());
        // Moved up by 20 to make room for the text. In an area of 300, a placeholder 120 high
        // spans 70 to 190, and the text starts AppSpace::main below that.
        icon.moveCenter(area.center() - QPointF(0, 20));
        painter.drawPixmap(icon, placeholder, QRectF(placeholder.rect()));
        painter.setFont(AppTextStyles::s().font());
        painter.setPen(QColor(AppColors::text));
        const QRectF text(area.left() + AppSpace::l, icon.bottom() + AppSpace::main,
                          area.width() - 2 * AppSpace::l, 40);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromUtf8(kInvitation));
        return;
    }
    QRectF target(QPointF(0, 0), _pixmap.deviceIndependentSize());
    target.moveCenter(area.center());
    painter.drawPixmap(target, _pixmap, QRectF(_pixmap.rect()));
    if (!_hovered)
        return;
    painter.save();
    // There is no fade here: the veil has its full opacity as soon as the mouse is over the area.
    painter.setOpacity(CustomImageMiniatureCard::kVeilOpacity);
    painter.fillPath(shape, QColor(AppColors::text));
    painter.restore();
    // The badge must still fit after the area has shrunk: at a width of 100 it is at most 60, with
    // a mark of at most 30.
    const qreal badgeSide = qMin<qreal>(kBadgeSize, area.width() * 0.6);
    QRectF badge(0, 0, badgeSide, badgeSide);
    badge.moveCenter(area.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(AppColors::primaryRed));
    painter.drawEllipse(badge);
    const int mark = static_cast<int>(badgeSide * 0.5);
    const QPixmap edit =
        IconHelper::pixmapFitted(AppAssets::edit128, QSize(mark, mark), QColor(AppColors::white));
    QRectF markRect(QPointF(0, 0), edit.deviceIndependentSize());
    markRect.moveCenter(badge.center());
    painter.drawPixmap(markRect, edit, QRectF(edit.rect()));
}

CustomImageUpdateModal::CustomImageUpdateModal(Inputs inputs, QWidget* parent)
    : CustomAppModal(QString(), parent), _inputs(std::move(inputs)) {
    setObjectName("customImageUpdateModal");
    // A copy through JSON: the caller's bytes stay with the caller, and the file is read again,
    // so a picture whose file has gone since shows as none.
    if (_inputs.picture) {
        _image = ImageCommentModel::fromJson(_inputs.picture->toJson());
        // The stored path decides this, not whether the file can still be read. A picture whose
        // file has gone is therefore still edited, with a delete button, though the area shows the
        // invitation.
        _isNew = _inputs.picture->path.empty();
    }
    setTitle((_isNew ? QStringLiteral("Adicionar ") : QStringLiteral("Editar ")) + _inputs.label);

    auto* pictureRow = new QWidget;
    auto* row = new QHBoxLayout(pictureRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppSpace::l);
    // This stretch and the one after the delete button keep the picture centred in the row.
    row->addStretch(1);
    _area = new ImagePickArea(kPictureArea);
    _area->setPicture(_image);
    connect(_area, &ImagePickArea::clicked, this, &CustomImageUpdateModal::chooseFile);
    row->addWidget(new CustomDashedBorderCard(_area));
    // A new picture has nothing stored to remove, so it gets no delete button.
    if (!_isNew) {
        _delete = new CustomHoverIconButton(AppAssets::deleteIcon, 24);
        _delete->setObjectName("imageDelete");
        _delete->setTooltipText(QStringLiteral("Excluir imagem"));
        _delete->setIconColor(QColor(AppColors::primaryRed));
        _delete->setBoxSize(QSize(48, 48));
        _delete->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                   .arg(QColor(AppColors::lightGrey).name()));
        connect(_delete, &QAbstractButton::clicked, this, &CustomImageUpdateModal::_confirmDelete);
        row->addWidget(_delete, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    addContent(pictureRow);

    // The control exists even when no caption field is shown: save() validates and reads it in
    // both cases, and an existing caption passes through unchanged.
    _comment = new FormControl(QString::fromStdString(_image.comment), {}, this);
    if (_inputs.showComment) {
        _commentField = new CustomReactiveTextFormField(
            *_comment, QStringLiteral("Adicione uma legenda para a imagem:"));
        _commentField->setObjectName("imageCaption");
        _commentField->setMaxLines(4);
        _commentField->setHint(QStringLiteral("Comentário da legenda"));
        addContent(_commentField);
    }

    _cancel = reportSecondaryButton(QStringLiteral("Cancelar"));
    _cancel->setObjectName("imageCancel");
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    addAction(_cancel);
    _save = reportPrimaryButton(QStringLiteral("Salvar"));
    _save->setObjectName("imageSave");
    connect(_save, &QAbstractButton::clicked, this, &CustomImageUpdateModal::save);
    addAction(_save);

    setPreferredSize(
        QSize(kWidth, _inputs.showComment ? kHeightWithCaption : kHeightWithoutCaption));
}

// The zero timer lets pending layout events run before the overflow is measured. Since the dialog
// is the timer's context, the call is dropped if the dialog is destroyed first.
void CustomImageUpdateModal::showEvent(QShowEvent* event) {
    CustomAppModal::showEvent(event);
    // Once the dialog is laid out at the size the window allows.
    QTimer::singleShot(0, this, &CustomImageUpdateModal::_fitToWindow);
}

void CustomImageUpdateModal::_fitToWindow() {
    // In a short window the picture shrinks before anything has to scroll, so the caption and
    // the buttons stay in sight.
    const int overflow = contentScroll()->verticalScrollBar()->maximum();
    // The scroll bar's maximum is the height that does not fit, and 0 when all of it does. An area
    // of 300 with an overflow of 80 becomes 220, unless kSmallestPictureArea is larger. This step
    // only shrinks; it does not grow the area back.
    if (overflow > 0)
        _area->setSide(qMax(kSmallestPictureArea, _area->width() - overflow));
}

void CustomImageUpdateModal::chooseFile() {
    // An empty result without an exception means that no file was picked, and ends quietly; a file
    // that cannot be used arrives as an exception and gets a notice.
    std::optional<PickedImageFile> picked;
    try {
        picked = ImageFilePicker::current().pickImageFile(this);
    } catch (...) {
        // The file is not one a report can hold (gone, unreadable, not PNG or JPEG, too large):
        // the picture stays as it was.
        KovuException::handle(std::current_exception());
        notifyReportError("O arquivo escolhido não é uma imagem PNG ou JPEG que possa ser usada");
        return;
    }
    // The user may have closed the dialog from behind the file dialog.
    if (!picked || !isVisible())
        return;
    // Bytes and path are replaced together so that the preview and the saved record speak of the
    // same file. The caption is left alone, and the caller sees none of this until save().
    _image.bytes = picked->bytes;
    _image.path = picked->path;
    _area->setPicture(_image);
}

void CustomImageUpdateModal::save() {
    if (!_comment->validate()) {
        notifyReportError("Verifique a legenda da imagem");
        return;
    }
    // Either one is enough. A record that has a path but no loaded bytes passes, so its caption
    // can still be changed.
    if (_image.bytes.isEmpty() && _image.path.empty()) {
        notifyReportError("Selecione uma imagem antes de salvar");
        return;
    }
    // Written after both checks, so a refused save leaves the record's caption as it was.
    _image.comment = _comment->value().toStdString();
    // Runs before accept(), so whoever listens for the dialog's end finds the record already
    // updated. The callback gets a reference to the dialog's own record and must copy what it
    // keeps.
    if (_inputs.onSave)
        _inputs.onSave(_image);
    accept();
}

CustomNotificationDialog* CustomImageUpdateModal::deleteConfirmation() const {
    // A closed confirmation can remain a child until its deferred deletion, so only a visible one
    // counts as open. The search covers direct children, which is why _confirmDelete() makes this
    // dialog the parent.
    for (auto* dialog : findChildren<CustomNotificationDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

void CustomImageUpdateModal::_confirmDelete() {
    auto* dialog = new CustomNotificationDialog(
        {
            .title = QStringLiteral("Excluir imagem?"),
            .message = QStringLiteral("Tem certeza que deseja excluir esta imagem?"),
            .iconPath = QString::fromLatin1(AppAssets::delete128),
            .cancelText = QStringLiteral("Cancelar"),
            .confirmText = QStringLiteral("Confirmar"),
            .onCancel = {},
            .onConfirm =
                [this](CustomNotificationDialog& confirmation) {
                    // The order matters: the caller's record is cleared first, then the question
                    // closes, and this dialog accepts last, so its finished signal reports a
                    // deletion already done. A file chosen but not saved is dropped with it.
                    if (_inputs.onDelete)
                        _inputs.onDelete();
                    confirmation.accept();
                    accept();
                },
        },
        this);
    // Each request creates a new dialog, and this attribute frees it after closing, whichever
    // button was used.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace zelmor
