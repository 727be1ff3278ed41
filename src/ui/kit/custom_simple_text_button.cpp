/*
 * Paints a flat text button by hand from one TextStyle, which gives the font, the text colour, the
 * hover tint and the focus outline. The tint is painted first, then the outline, then the text, so
 * the text stays on top. sizeHint() measures with the same font that paintEvent() draws with, and
 * the fixed size policy makes a layout keep to that hint.
 */
#include "ui/kit/custom_simple_text_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"

namespace zelmor {

namespace {
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 4;
}  // namespace

CustomSimpleTextButton::CustomSimpleTextButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), _textStyle(AppTextStyles::normal(QColor(AppColors::primaryRed))) {
    setObjectName("customSimpleTextButton");
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the tint depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(_textStyle.font());
}

void CustomSimpleTextButton::setTextStyle(TextStyle style) {
    _textStyle = std::move(style);
    setFont(_textStyle.font());
    updateGeometry();
    update();
}

QSize CustomSimpleTextButton::sizeHint() const {
    const QFontMetrics metrics(_textStyle.font());
    // A text 40 wide and 16 high gives 56 by 24.
    return {metrics.horizontalAdvance(text()) + 2 * kPaddingX,
            metrics.height() + 2 * kPaddingY};
}

void CustomSimpleTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Half a pixel inwards puts the 1-pixel outline on pixel centres, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (underMouse() || isDown())) {
        QColor tint = _textStyle.color;
        tint.setAlphaF(isDown() ? 0.2f : 0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(box, AppBox::radiusSmall, AppBox::radiusSmall);
    }
    if (hasFocus()) {
        painter.setPen(QPen(_textStyle.color, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, AppBox::radiusSmall, AppBox::radiusSmall);
    }
    painter.setFont(_textStyle.font());
    painter.setPen(_textStyle.color);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace zelmor
