#pragma once

#include <QWidget>

namespace zelmor {

// A card the whole of which is one button: pointing-hand cursor, a hover flag for the painter,
// and clicked() when a left press is released over it.
class CustomClickableCard : public QWidget {
    Q_OBJECT

public:
    explicit CustomClickableCard(QWidget* parent = nullptr);

    bool isHovered() const { return _hovered; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _hovered = false;
    bool _pressed = false;
};

}  // namespace zelmor
