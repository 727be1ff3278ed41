#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;
class QLabel;

namespace zelmor {

// A row of widgets side by side that the user moves sideways: by dragging it, anywhere on it, by
// the dragged distance; with the wheel (a vertical wheel moves it sideways too); with the scroll
// bar under it, shown only while the row is wider than its room; and with the keyboard, whose
// Tab, Left, Right, Home and End move the focus between the widgets and bring the focused one
// into view. A press that turns into a drag is not a click on the widget under it. Once the row
// is at its end, or when it fits, the wheel goes on to the page, which scrolls vertically.
class CustomHorizontalDragRow : public QScrollArea {
    Q_OBJECT

public:
    explicit CustomHorizontalDragRow(int height, int gap, const QString& emptyText,
                                     QWidget* parent = nullptr);

    // Replaces the row's widgets (the old ones are deleted); none shows the empty text.
    void setItems(const QList<QWidget*>& items);
    const QList<QWidget*>& items() const { return _items; }
    QLabel* emptyLabel() const { return _empty; }
    int offset() const;
    // Whether the row is wider than its room and can be moved.
    bool overflows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool _moveFocus(QWidget* from, int key);

    QWidget* _content = nullptr;
    QHBoxLayout* _layout = nullptr;
    QLabel* _empty = nullptr;
    QList<QWidget*> _items;
    bool _pressed = false;
    bool _dragging = false;
    qreal _pressX = 0;
    int _pressOffset = 0;
};

}  // namespace zelmor
