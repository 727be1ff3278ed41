#pragma once

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include "ui/styles/app_text_styles.h"

class QAction;

namespace zelmor {

// The program's button: a rounded box with an optional 24-unit icon, a 12-unit gap and the text.
// Red with white text unless told otherwise. Disabled it draws at half opacity and takes no
// click. A click leaves the keyboard focus nowhere, so Space cannot fire it again by accident.
class CustomButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 24;
    static constexpr int kIconGap = 12;
    static constexpr int kDefaultHeight = 50;
    static constexpr int kHorizontalPadding = 24;

    explicit CustomButton(const QString& text, const QString& iconName = {},
                          QWidget* parent = nullptr);

    // None paints primary red.
    void setFillColor(std::optional<QColor> color);
    std::optional<QColor> fillColor() const { return _fill; }
    // Default: white `normal` text.
    void setTextStyle(TextStyle style);
    const TextStyle& textStyle() const { return _textStyle; }
    // None draws the icon in its own colours.
    void setIconColor(std::optional<QColor> color);
    void setBorder(QColor color, qreal width);
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return _radius; }
    void setIconName(const QString& iconName);

    // Enter in the window clicks the default button, wherever the focus is.
    void setDefault(bool isDefault);
    bool isDefault() const { return _isDefault; }

    // The colour behind the text as drawn now: fill, plus the hover tint under the mouse.
    QColor paintedFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _iconName;
    std::optional<QColor> _fill;
    TextStyle _textStyle;
    std::optional<QColor> _iconColor;
    QColor _borderColor;
    qreal _borderWidth = 0;
    qreal _radius;
    bool _isDefault = false;
    bool _hovered = false;
    QAction* _enterAction = nullptr;
};

}  // namespace zelmor
