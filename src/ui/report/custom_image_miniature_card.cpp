/*
 * Turns a picture record into a pixmap of a given size and shows it as a clickable thumbnail. The
 * card prepares its pixmap once, in the constructor, and painting only puts it together with the
 * tile, so a changed picture needs a new card. Entering and leaving start an animation whose steps
 * set the veil's opacity and repaint, while a separate hover flag decides whether the badge is
 * drawn.
 */
#include "ui/report/custom_image_miniature_card.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr qreal kTileRadius = 4;
constexpr qreal kPictureRadius = 10;
}  // namespace

QPixmap imageCommentPixmap(ImageCommentModel& picture, QSize box, const QString& placeholderKey) {
    QImage image;
    // hasImage() is asked before the bytes are used. A record without a picture and bytes that do
    // not decode both leave the image null, and so share the placeholder path below.
    if (picture.hasImage())
        image = QImage::fromData(picture.bytes);
    if (image.isNull())
        return IconHelper::pixmapFitted(placeholderKey, box);
    // Scaled once to what the box needs: a camera picture is ten times larger than a thumbnail.
    const qreal ratio = qMax<qreal>(1.0, qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
    const QSize pixels = box * ratio;
    // Expanding makes the shorter side fill the box and lets the longer one stick out for the
    // crop. With a box of 52 by 52 at ratio 2, a 400 by 200 picture becomes 208 by 104, and the
    // 104 by 104 crop starts at x = 52, y = 0.
    QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                     pixels.width(), pixels.height());
    QPixmap result = QPixmap::fromImage(scaled.copy(crop));
    // With the ratio set, the 104 pixels of that example count as 52 units again when the pixmap
    // is drawn.
    result.setDevicePixelRatio(ratio);
    return result;
}

CustomImageMiniatureCard::CustomImageMiniatureCard(ImageCommentModel& picture, int width,
                                                   int height, std::function<void()> onTap,
                                                   QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName("customImageMiniatureCard");
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A 60 by 60 tile leaves 52 by 52 for the picture. The lower bound of 1 keeps the size valid
    // for tiles of 8 or less.
    const QSize inner(qMax(1, width - 2 * kInset), qMax(1, height - 2 * kInset));
    if (picture.hasImage()) {
        _pixmap = imageCommentPixmap(picture, inner, AppAssets::imageMiniature120);
        // The pixmap alone does not tell a picture from a placeholder, since the function returns
        // one in both cases, so the bytes are decoded here to find out.
        _showsPicture = !QImage::fromData(picture.bytes).isNull();
    }
    if (!_showsPicture) {
        // The placeholder takes three fifths of the shorter side instead of filling the box: 52 *
        // 3 / 5 gives 31 in integer arithmetic.
        const int side = qMin(inner.width(), inner.height()) * 3 / 5;
        _pixmap = IconHelper::pixmapFitted(AppAssets::imageMiniature120, QSize(side, side));
    }
    _fade = new QVariantAnimation(this);
    _fade->setDuration(kFadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _veil = value.toReal();
        update();
    });
}

void CustomImageMiniatureCard::_fadeTo(qreal target) {
    _fade->stop();
    // Starting from the current opacity avoids a jump when the mouse turns back midway: leaving at
    // 0.3 fades from 0.3 to 0, still over the full duration.
    _fade->setStartValue(_veil);
    _fade->setEndValue(target);
    _fade->start();
}

void CustomImageMiniatureCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _hovered = true;
    _fadeTo(kVeilOpacity);
}

void CustomImageMiniatureCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Clearing the flag removes the badge at the next repaint, while the veil takes its time to
    // fade out.
    _hovered = false;
    _fadeTo(0);
}

void CustomImageMiniatureCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

void CustomImageMiniatureCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(rect());
    const QPainterPath tilePath = AppBox::roundedPath(tile, kTileRadius);
    painter.fillPath(tilePath, QColor(AppColors::lightGrey));

    const QRectF inner = tile.adjusted(kInset, kInset, -kInset, -kInset);
    const QSizeF drawn = _pixmap.deviceIndependentSize();
    QRectF target(QPointF(0, 0), drawn);
    target.moveCenter(inner.center());
    if (_showsPicture) {
        painter.save();
        // The clip rounds the picture's corners and is dropped by restore(), because the veil
        // painted later has to cover the whole tile, margin included.
        painter.setClipPath(AppBox::roundedPath(inner, kPictureRadius));
        painter.drawPixmap(target, _pixmap, QRectF(_pixmap.rect()));
        painter.restore();
    } else {
        painter.drawPixmap(target, _pixmap, QRectF(_pixmap.rect()));
    }

    if (_veil <= 0)
        return;
    painter.save();
    // The opacity is meant for the veil alone; restoring the painter lets the badge come out at
    // full strength.
    painter.setOpacity(_veil);
    painter.fillPath(tilePath, QColor(AppColors::text));
    painter.restore();
    if (!_hovered)
        return;
    // The badge is half as wide as the tile, with the edit mark at half its size.
    const qreal badge = tile.width() / 2;
    QRectF circle(0, 0, badge, badge);
    circle.moveCenter(tile.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(AppColors::primaryRed));
    painter.drawEllipse(circle);
    // On a 60 wide tile the badge is 30 and the mark 15. The minimum of 8 matters for tiles
    // narrower than 32.
    const int mark = qMax(8, static_cast<int>(badge / 2));
    const QPixmap edit =
        IconHelper::pixmapFitted(AppAssets::edit32, QSize(mark, mark), QColor(AppColors::white));
    QRectF markRect(QPointF(0, 0), edit.deviceIndependentSize());
    markRect.moveCenter(circle.center());
    painter.drawPixmap(markRect, edit, QRectF(edit.rect()));
}

}  // namespace zelmor
