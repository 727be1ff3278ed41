#pragma once

#include <QWidget>

class QPainter;

namespace zelmor {

// A card the whole of which is one button: pointing-hand cursor, a hover flag for the painter,
// and clicked() when a left press is released over it, or when Enter, Return or Space is
// pressed while it has the keyboard focus. Tab reaches it; a click does not give it the focus,
// so the focus ring shows only for the keyboard.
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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The dotted ring of a focused card, inside its rounded outline, as the program's buttons
    // draw theirs.
    void paintFocusRing(QPainter& painter, const QColor& color, qreal radius) const;

private:
    bool _hovered = false;
    bool _pressed = false;
};

}  // namespace zelmor
