/*
 * Fills its whole rectangle with one colour; the height is fixed to the thickness, so the widget's
 * geometry alone decides the line's size.
 */
#include "ui/kit/custom_divider.h"

#include <QPainter>

namespace zelmor {

CustomDivider::CustomDivider(QColor color, int thickness, QWidget* parent)
    : QWidget(parent), _color(color), _thickness(thickness) {
    setObjectName("customDivider");
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CustomDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _color);
}

}  // namespace zelmor
