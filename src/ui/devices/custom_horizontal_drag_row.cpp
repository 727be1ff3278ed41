#include "ui/devices/custom_horizontal_drag_row.h"

#include <cmath>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/styles/styled_label.h"
#include "ui/styles/app_space.h"

namespace zelmor {

CustomHorizontalDragRow::CustomHorizontalDragRow(int height, int gap, const QString& emptyText,
                                                 QWidget* parent)
    : QScrollArea(parent) {
    setObjectName("horizontalDragRow");
    setFixedHeight(height);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    _content = new QWidget;
    _content->setObjectName("horizontalDragRowContent");
    _content->setAutoFillBackground(false);
    _layout = new QHBoxLayout(_content);
    // Room for the cards' shadows, which fall below them.
    _layout->setContentsMargins(AppSpace::s, AppSpace::s, AppSpace::s, AppSpace::main);
    _layout->setSpacing(gap);
    _empty = styledLabel(emptyText, AppTextStyles::normal(QColor(AppColors::secondaryText)),
                         _content);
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

int CustomHorizontalDragRow::offset() const { return horizontalScrollBar()->value(); }

void CustomHorizontalDragRow::wheelEvent(QWheelEvent* event) {
    // The page scrolls with the wheel, not the row.
    event->ignore();
}

bool CustomHorizontalDragRow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            _pressed = true;
            _dragging = false;
            _pressX = mouse->globalPosition().x();
            _pressOffset = horizontalScrollBar()->value();
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!_pressed || !(mouse->buttons() & Qt::LeftButton)) break;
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
            if (mouse->button() != Qt::LeftButton) break;
            const bool wasDragging = _dragging;
            _pressed = false;
            _dragging = false;
            // The card under the pointer must not take the end of a drag for a click.
            if (wasDragging) {
                return true;
            }
            break;
        }
        default: break;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace zelmor
