/*
 * Turns raw mouse, keyboard and focus events into one clicked() signal and the state a derived
 * card paints from. A press only arms the card; the release decides whether it was a click. Each
 * change of hover or focus asks for a repaint, and a derived paintEvent() then reads isHovered()
 * and calls paintFocusRing().
 */
#include "ui/devices/custom_clickable_card.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zelmor {

namespace {
// Between the card's edge and its focus ring.
constexpr qreal kFocusInset = 4;
}  // namespace

CustomClickableCard::CustomClickableCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void CustomClickableCard::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CustomClickableCard::leaveEvent(QEvent* event) {
    _hovered = false;
    // Disarms the card, so a release after this needs a new press to count as a click.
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
    // Must be read before _pressed is cleared below. Pressing on the card and letting go outside
    // it gives no click.
    const bool click = _pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    _pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void CustomClickableCard::keyPressEvent(QKeyEvent* event) {
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                           event->key() == Qt::Key_Space;
    // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out; any
    // other modifier, as in Ctrl+Enter, leaves the key to the base class.
    if (!activates || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key opens the instrument once.
    if (!event->isAutoRepeat())
        emit clicked();
}

void CustomClickableCard::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CustomClickableCard::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CustomClickableCard::paintFocusRing(QPainter& painter, const QColor& color,
                                         qreal radius) const {
    if (!hasFocus())
        return;
    // Restored at the end, so the caller's pen and brush survive.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1.5, Qt::DotLine));
    // The radius shrinks with the inset to keep the ring parallel to the outline: 10 becomes 6,
    // and anything below 4 becomes 0.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset),
        qMax<qreal>(radius - kFocusInset, 0), qMax<qreal>(radius - kFocusInset, 0));
    painter.restore();
}

}  // namespace zelmor
