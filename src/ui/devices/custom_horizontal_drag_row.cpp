#include "ui/devices/custom_horizontal_drag_row.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/styles/app_space.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

CustomHorizontalDragRow::CustomHorizontalDragRow(int height, int gap, const QString& emptyText,
                                                 QWidget* parent)
    : QScrollArea(parent) {
    setObjectName("horizontalDragRow");
    setFixedHeight(height);
    setFrameShape(QFrame::NoFrame);
    // The bar takes the room of the cards' shadow margin below them, so the row keeps its height.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // The row itself is no stop for Tab; its widgets are.
    setFocusPolicy(Qt::NoFocus);

    _content = new QWidget;
    _content->setObjectName("horizontalDragRowContent");
    _content->setAutoFillBackground(false);
    _layout = new QHBoxLayout(_content);
    // Room for the cards' shadows, which fall below them.
    _layout->setContentsMargins(AppSpace::s, AppSpace::s, AppSpace::s, AppSpace::main);
    _layout->setSpacing(gap);
    _empty =
        styledLabel(emptyText, AppTextStyles::normal(QColor(AppColors::secondaryText)), _content);
    _empty->setObjectName("horizontalDragRowEmpty");
    _layout->addWidget(_empty, 0, Qt::AlignTop);
    _layout->addStretch(1);
    setWidget(_content);
    _content->installEventFilter(this);
}

void CustomHorizontalDragRow::setItems(const QList<QWidget*>& items) {
    for (QWidget* old : std::as_const(_items)) {
        old->hide();
        old->deleteLater();
    }
    _items = items;
    int at = 0;
    for (QWidget* item : items) {
        _layout->insertWidget(at++, item, 0, Qt::AlignTop);
        item->installEventFilter(this);
        item->show();
    }
    _empty->setVisible(items.isEmpty());
}

int CustomHorizontalDragRow::offset() const {
    return horizontalScrollBar()->value();
}

bool CustomHorizontalDragRow::overflows() const {
    return horizontalScrollBar()->maximum() > 0;
}

void CustomHorizontalDragRow::wheelEvent(QWheelEvent* event) {
    // A sideways wheel or swipe moves the row its own way; an ordinary wheel, which only turns
    // vertically, moves it too, down and away from the user as to the right.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool sideways = std::abs(angle.x()) > std::abs(angle.y());
    int move = 0;
    if (!pixels.isNull()) {
        move = -(sideways ? pixels.x() : pixels.y());
    } else {
        // One notch (120) moves the row by half a widget, so a few notches reach the last one.
        const int step =
            _items.isEmpty() ? 120 : (_items.front()->width() + _layout->spacing()) / 2;
        move = -(sideways ? angle.x() : angle.y()) * step / 120;
    }
    QScrollBar* bar = horizontalScrollBar();
    const int target = std::clamp(bar->value() + move, bar->minimum(), bar->maximum());
    if (move == 0 || target == bar->value()) {
        // The row fits or is at its end that way: the page scrolls instead.
        event->ignore();
        return;
    }
    bar->setValue(target);
    event->accept();
}

bool CustomHorizontalDragRow::_moveFocus(QWidget* from, int key) {
    const qsizetype at = _items.indexOf(from);
    if (at < 0)
        return false;
    qsizetype to = at;
    switch (key) {
        case Qt::Key_Left:
            to = at - 1;
            break;
        case Qt::Key_Right:
            to = at + 1;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = _items.size() - 1;
            break;
        default:
            return false;
    }
    if (to >= 0 && to < _items.size())
        _items[to]->setFocus(Qt::OtherFocusReason);
    // At either end the key stops here rather than moving the page.
    return true;
}

bool CustomHorizontalDragRow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::NoModifier &&
                _moveFocus(qobject_cast<QWidget*>(watched), key->key())) {
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (auto* item = qobject_cast<QWidget*>(watched); _items.contains(item)) {
                ensureWidgetVisible(item, _layout->spacing(), 0);
            }
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            _pressed = true;
            _dragging = false;
            _pressX = mouse->globalPosition().x();
            _pressOffset = horizontalScrollBar()->value();
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!_pressed || !(mouse->buttons() & Qt::LeftButton))
                break;
            const qreal moved = mouse->globalPosition().x() - _pressX;
            if (!_dragging && std::abs(moved) >= QApplication::startDragDistance()) {
                _dragging = true;
            }
            if (_dragging) {
                horizontalScrollBar()->setValue(_pressOffset - int(std::lround(moved)));
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const bool wasDragging = _dragging;
            _pressed = false;
            _dragging = false;
            // The card under the pointer must not take the end of a drag for a click.
            if (wasDragging) {
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace zelmor
