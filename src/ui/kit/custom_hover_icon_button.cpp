/*
 * An icon button that paints itself and shows its own tooltip bubble. Hover changes and the visual
 * setters schedule a repaint, and paintEvent() reads the current mouse, press and focus state to
 * layer tint, border, focus outline and icon in that order. A tooltip event makes _showTooltip()
 * create the bubble on first use and reuse it later; leaving or hiding the button hides it again.
 */
#include "ui/kit/custom_hover_icon_button.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr int kTooltipGap = 4;
}  // namespace

CustomHoverIconButton::CustomHoverIconButton(const QString& iconName, qreal iconSize,
                                             QWidget* parent)
    : QAbstractButton(parent), _iconName(iconName), _iconSize(iconSize) {
    setObjectName("customHoverIconButton");
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not, so clicking it leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Asks for the HoverEnter and HoverLeave events that event() turns into repaints; without them
    // the tint could lag behind the mouse.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CustomHoverIconButton::~CustomHoverIconButton() {
    // The bubble is created without a parent, so no other widget deletes it. Deleting does nothing
    // if it was never created.
    delete _bubble;
}

void CustomHoverIconButton::setTooltipText(const QString& text) {
    _tooltipText = text;
    // The button shows no text, so assistive tools get the tooltip as its name.
    setAccessibleName(text);
}

void CustomHoverIconButton::setIconColor(std::optional<QColor> color) {
    _iconColor = color;
    update();
}

void CustomHoverIconButton::setBoxSize(QSize size) {
    _boxSize = size;
    updateGeometry();
    update();
}

void CustomHoverIconButton::setPaddings(QMargins paddings) {
    _paddings = paddings;
    updateGeometry();
    update();
}

void CustomHoverIconButton::setBorderColor(QColor color) {
    _borderColor = color;
    update();
}

void CustomHoverIconButton::setIconName(const QString& iconName) {
    _iconName = iconName;
    update();
}

QSize CustomHoverIconButton::sizeHint() const {
    // A default QSize is invalid and falls through to the icon plus paddings: 24 + 8 + 8 = 40 on
    // each side with the default values.
    if (_boxSize.isValid() && !_boxSize.isEmpty())
        return _boxSize;
    // Rounded up so that a fractional icon size gets enough room: 22.5 becomes 23.
    const int side = qCeil(_iconSize);
    return {side + _paddings.left() + _paddings.right(),
            side + _paddings.top() + _paddings.bottom()};
}

bool CustomHoverIconButton::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            // Our own bubble replaces the platform's tooltip.
            if (!_tooltipText.isEmpty())
                _showTooltip();
            // Reported as handled even when there is no text, so the base class does not see the
            // event.
            return true;
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            update();
            break;
        default:
            break;
    }
    return QAbstractButton::event(event);
}

void CustomHoverIconButton::leaveEvent(QEvent* event) {
    _hideTooltip();
    QAbstractButton::leaveEvent(event);
}

void CustomHoverIconButton::hideEvent(QHideEvent* event) {
    // The bubble is a window of its own and would otherwise stay on the screen after the button
    // has gone.
    _hideTooltip();
    QAbstractButton::hideEvent(event);
}

void CustomHoverIconButton::_showTooltip() {
    if (_bubble == nullptr) {
        _bubble = new QLabel(_tooltipText, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        _bubble->setObjectName("hoverIconTooltip");
        // Lets the mouse pass through, so a bubble under the pointer does not end the hover that
        // keeps it open.
        _bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
        _bubble->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: %2px; padding: 4px 8px; %3 }")
                .arg(QColor(AppColors::primaryRed).name())
                .arg(static_cast<int>(AppBox::radiusSmall))
                .arg(AppTextStyles::xs(QColor(AppColors::offWhite)).styleSheet()));
    }
    // Set on each showing, because setTooltipText() does not touch a bubble that already exists.
    _bubble->setText(_tooltipText);
    // Sizing comes before placing, since the width decides the position: under a button 40 wide, a
    // bubble 60 wide starts at (40 - 60) / 2 = -10 and overhangs by 10 on both sides.
    _bubble->adjustSize();
    const QPoint below = mapToGlobal(QPoint((width() - _bubble->width()) / 2,
                                            height() + kTooltipGap));
    _bubble->move(below);
    _bubble->show();
}

void CustomHoverIconButton::_hideTooltip() {
    if (_bubble != nullptr)
        _bubble->hide();
}

void CustomHoverIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (underMouse() || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 26));  // white at 10 %
        painter.drawRoundedRect(box, AppBox::radiusSmall, AppBox::radiusSmall);
    }
    if (_borderColor.alpha() != 0) {
        painter.setPen(QPen(_borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, AppBox::radiusSmall, AppBox::radiusSmall);
    }
    if (hasFocus()) {
        QPen focus(QColor(AppColors::primaryRed), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, AppBox::radiusSmall, AppBox::radiusSmall);
    }
    const int side = qRound(_iconSize);
    const QPixmap icon = IconHelper::pixmap(IconHelper::keyOf(_iconName, _iconSize),
                                            QSize(side, side), _iconColor);
    const QRect target(QPoint(0, 0), QSize(side, side));
    // The icon is centred in the actual box, so unequal paddings change the size hint but do not
    // shift the icon.
    painter.drawPixmap(target.translated(rect().center() - target.center()), icon);
}

}  // namespace zelmor
