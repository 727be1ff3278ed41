#include "ui/devices/custom_clickable_card.h"

#include <QMouseEvent>

namespace zelmor {

CustomClickableCard::CustomClickableCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CustomClickableCard::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CustomClickableCard::leaveEvent(QEvent* event) {
    _hovered = false;
    _pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void CustomClickableCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = true;
    event->accept();
}

void CustomClickableCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    event->accept();
    if (click) emit clicked();
}

}  // namespace zelmor
