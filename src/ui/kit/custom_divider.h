/*
 * A widget that takes its colour and thickness in the constructor, offers both for reading and
 * draws itself in its paint handler.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace zelmor {

// A full-width line.
class CustomDivider : public QWidget {
    Q_OBJECT

public:
    explicit CustomDivider(QColor color, int thickness = 1, QWidget* parent = nullptr);

    QColor color() const { return _color; }
    int thickness() const { return _thickness; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    int _thickness;
};

}  // namespace zelmor
