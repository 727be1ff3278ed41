#pragma once

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QString>

namespace zelmor {

// An icon in a transparent box that lights up white (10 %) under the mouse, with an optional
// tooltip in small off-white type on a red box.
class CustomHoverIconButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CustomHoverIconButton(const QString& iconName, qreal iconSize = 24,
                                   QWidget* parent = nullptr);
    ~CustomHoverIconButton() override;

    void setTooltipText(const QString& text);
    QString tooltipText() const { return _tooltipText; }
    // None draws the icon in its own colours.
    void setIconColor(std::optional<QColor> color);
    std::optional<QColor> iconColor() const { return _iconColor; }
    // Empty: the icon plus the paddings.
    void setBoxSize(QSize size);
    void setPaddings(QMargins paddings);
    // A transparent colour draws no border.
    void setBorderColor(QColor color);
    void setIconName(const QString& iconName);
    QString iconName() const { return _iconName; }

    // The tooltip bubble while it is shown; null otherwise.
    QLabel* tooltipBubble() const { return _bubble; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _showTooltip();
    void _hideTooltip();

    QString _iconName;
    qreal _iconSize;
    QString _tooltipText;
    std::optional<QColor> _iconColor;
    QSize _boxSize;
    QMargins _paddings{8, 8, 8, 8};
    QColor _borderColor = Qt::transparent;
    QPointer<QLabel> _bubble;
};

}  // namespace zelmor
