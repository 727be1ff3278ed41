/*
 * Supplies the shapes and colours of boxes: rounded outlines, the card and its shadow, and the red
 * gradient. paintCard() draws the outline from roundedPath(), while applyCardShadow() works apart
 * from it, as an effect on the widget. The gradient exists in two forms, for painters and for
 * style sheets, which use the same two colours and must change together.
 */
#include "ui/styles/app_box.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QWidget>

namespace zelmor {

QPainterPath AppBox::roundedPath(const QRectF& rect, qreal radius, Side side) {
    QPainterPath path;
    if (side == Side::all) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    // Capped at half the shorter side, so two arcs on one edge cannot overlap: a 100 by 20 box
    // with radius 16 gets r = 10.
    const qreal r = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    const bool topLeft = side == Side::top;
    const bool topRight = side == Side::top || side == Side::right;
    const bool bottomRight = side == Side::bottom || side == Side::right;
    const bool bottomLeft = side == Side::bottom;
    const qreal d = 2 * r;
    // Clockwise from the top-left corner; a rounded corner is a quarter arc.
    if (topLeft) {
        // The path starts where the arc begins. Qt counts angles counter-clockwise from three
        // o'clock, so 180 is the left point and a sweep of -90 runs clockwise to the top.
        path.moveTo(rect.left(), rect.top() + r);
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
    } else {
        path.moveTo(rect.topLeft());
    }
    if (topRight) {
        path.lineTo(rect.right() - r, rect.top());
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
    } else {
        path.lineTo(rect.topRight());
    }
    if (bottomRight) {
        path.lineTo(rect.right(), rect.bottom() - r);
        path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(rect.bottomRight());
    }
    if (bottomLeft) {
        path.lineTo(rect.left() + r, rect.bottom());
        path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(rect.bottomLeft());
    }
    path.closeSubpath();
    return path;
}

void AppBox::applyCardShadow(QWidget& widget) {
    auto* shadow = new QGraphicsDropShadowEffect(&widget);
    shadow->setColor(QColor(0, 0, 0, int(255 * shadowOpacity)));
    shadow->setOffset(0, shadowOffsetY);
    // Qt's blur radius spans the whole blur, the design's only one side of it.
    shadow->setBlurRadius(shadowBlur * 2);
    // A widget owns its effect and holds one at a time; setting this one deletes the effect it
    // had.
    widget.setGraphicsEffect(shadow);
}

void AppBox::paintCard(QPainter& painter, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(AppColors::lightGrey), 1));
    painter.setBrush(QColor(AppColors::white));
    // Half a pixel in, so the hairline falls on whole pixels.
    painter.drawPath(roundedPath(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radiusMedium));
}

QLinearGradient AppBox::redGradient(const QRectF& rect) {
    // Fixed to this rect's coordinates, so a moved or resized box needs a new gradient; the style
    // sheet form is relative to the box instead.
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, QColor(AppColors::darkRed));
    gradient.setColorAt(1, QColor(AppColors::primaryRed));
    return gradient;
}

QString AppBox::redGradientStyleSheet() {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
        .arg(QColor(AppColors::darkRed).name(), QColor(AppColors::primaryRed).name());
}

}  // namespace zelmor
