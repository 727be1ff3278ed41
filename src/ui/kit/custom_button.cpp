/*
 * Draws a push button with text, an optional icon, a border and a hover tint, while
 * QAbstractButton supplies the click handling. The appearance setters store a value and ask for a
 * repaint; those that can change the width the button wants also renew its geometry. sizeHint and
 * paintEvent measure text with the same drawnWidth, so a button given its hint shows its text
 * whole, and a narrower one shortens it. The mouse and the Enter keys of a default button end in
 * the same clicked signal.
 */
#include "ui/kit/custom_button.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QtMath>
#include <QPainter>

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {

// The text's width as drawn, letter spacing and fractions of a pixel included, so a button sized
// to its text never cuts it.
int drawnWidth(const TextStyle& style, const QString& text) {
    // For an advance of 40.3 and six characters spaced by 0.5, 43.3 rounds up to 44 and the extra
    // pixel makes 45.
    return qCeil(QFontMetricsF(style.font()).horizontalAdvance(text) +
                 style.letterSpacing * text.size()) +
           1;
}

}  // namespace

CustomButton::CustomButton(const QString& text, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent),
      _iconName(iconName),
      _textStyle(AppTextStyles::normal(QColor(AppColors::white))),
      _radius(AppBox::radiusMedium) {
    setObjectName("customButton");
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(_textStyle.font());
    // The focus goes once the action has run, as on a touch screen: the button stays a target
    // for the mouse, not for a stray Space.
    connect(this, &QAbstractButton::clicked, this, [this] { clearFocus(); });
}

void CustomButton::setFillColor(std::optional<QColor> color) {
    _fill = color;
    update();
}

void CustomButton::setTextStyle(TextStyle style) {
    _textStyle = std::move(style);
    setFont(_textStyle.font());
    updateGeometry();
    update();
}

void CustomButton::setIconColor(std::optional<QColor> color) {
    _iconColor = color;
    update();
}

void CustomButton::setBorder(QColor color, qreal width) {
    _borderColor = color;
    _borderWidth = width;
    update();
}

void CustomButton::setCornerRadius(qreal radius) {
    _radius = radius;
    update();
}

void CustomButton::setIconName(const QString& iconName) {
    _iconName = iconName;
    updateGeometry();
    update();
}

// Give one visible button per window this role: with two, Qt finds the shortcut ambiguous and
// triggers neither action.
void CustomButton::setDefault(bool isDefault) {
    if (_isDefault == isDefault)
        return;
    _isDefault = isDefault;
    if (isDefault) {
        // A window shortcut rather than a key filter: it fires while the focus sits in a text
        // field too, and only while the button is visible in the active window.
        _enterAction = new QAction(this);
        _enterAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        _enterAction->setShortcutContext(Qt::WindowShortcut);
        connect(_enterAction, &QAction::triggered, this, [this] {
            // animateClick shows the press and then emits clicked, so the keys take the same path
            // as the mouse.
            if (isEnabled() && isVisible())
                animateClick();
        });
        addAction(_enterAction);
    } else {
        delete _enterAction;
        _enterAction = nullptr;
    }
}

QColor CustomButton::paintedFill() const {
    const QColor fill = _fill.value_or(QColor(AppColors::primaryRed));
    if (!_hovered || !isEnabled())
        return fill;
    // The hover tint lies over the fill: the fill itself at 20 %, or light grey at 10 % for the
    // default fill.
    QColor tint = _fill ? *_fill : QColor(AppColors::lightGrey);
    tint.setAlphaF(_fill ? 0.2f : 0.1f);
    // Each channel is mixed by the tint's share: at 0.1, a channel of 0.5 under a tint of 0.8
    // gives 0.45 + 0.08 = 0.53. The fill keeps its own alpha.
    const qreal a = tint.alphaF();
    return QColor::fromRgbF(fill.redF() * (1 - a) + tint.redF() * a,
                            fill.greenF() * (1 - a) + tint.greenF() * a,
                            fill.blueF() * (1 - a) + tint.blueF() * a, fill.alphaF());
}

QSize CustomButton::sizeHint() const {
    int width = 2 * kHorizontalPadding + drawnWidth(_textStyle, text());
    if (!_iconName.isEmpty())
        width += kIconSize + (text().isEmpty() ? 0 : kIconGap);
    return {width, kDefaultHeight};
}

// Lets a layout squeeze the button below its hint, down to a square; paintEvent then shortens the
// text.
QSize CustomButton::minimumSizeHint() const {
    return {kDefaultHeight, kDefaultHeight};
}

void CustomButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CustomButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CustomButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void CustomButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so fill, border, icon and text all fade alike.
    if (!isEnabled())
        painter.setOpacity(0.5);

    // A pen is centred on its outline, so a border 2 wide needs an inset of 1 to stay inside the
    // widget.
    const qreal inset = _borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(paintedFill());
    painter.setPen(_borderWidth > 0 ? QPen(_borderColor, _borderWidth) : QPen(Qt::NoPen));
    painter.drawRoundedRect(box, _radius, _radius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(_textStyle.color, 1, Qt::DotLine));
        // The ring lies 3 inside the box, so its radius shrinks by 3 too, stopping at 0 for small
        // corners.
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), qMax<qreal>(_radius - 3, 0),
                                qMax<qreal>(_radius - 3, 0));
    }

    const QFont font = _textStyle.font();
    const QFontMetrics metrics(font);
    const bool hasIcon = !_iconName.isEmpty();
    const int gap = hasIcon && !text().isEmpty() ? kIconGap : 0;
    // Can turn negative on a very narrow button, which is why the elision and the content width
    // clamp it to 0.
    const int available = width() - 2 * kHorizontalPadding - (hasIcon ? kIconSize + gap : 0);
    const bool fits = drawnWidth(_textStyle, text()) <= available;
    const QString shown =
        fits ? text() : metrics.elidedText(text(), Qt::ElideRight, qMax(available, 0));
    const int contentWidth =
        (hasIcon ? kIconSize + gap : 0) + qMin(drawnWidth(_textStyle, shown), qMax(available, 0));
    // Icon and text are centred as one block: in a width of 200, a block of 120 starts at 40.
    int x = (width() - contentWidth) / 2;
    if (hasIcon) {
        const QPixmap icon = IconHelper::pixmap(IconHelper::keyOf(_iconName, kIconSize),
                                                QSize(kIconSize, kIconSize), _iconColor);
        painter.drawPixmap(QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize), icon);
        x += kIconSize + gap;
    }
    painter.setFont(font);
    painter.setPen(_textStyle.color);
    // The rectangle runs to the button's right edge rather than the measured width, so a rounding
    // difference does not clip the last letter.
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace zelmor
