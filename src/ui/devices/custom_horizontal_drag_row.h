#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;
class QLabel;

namespace zelmor {

// A row of widgets side by side that the user moves by dragging it sideways, anywhere on it, by
// the dragged distance. There is no scroll bar and the wheel is left to the page, which
// scrolls vertically. A press that turns into a drag is not a click on the widget under it.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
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
