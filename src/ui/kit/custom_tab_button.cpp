/*
 * Paints one tab header whose colours follow _selected. The flag changes only through
 * setSelected(): a click emits the usual button signals but leaves it alone, so the owner has to
 * switch the tabs, including the one that loses the selection. tabTextStyle() serves both
 * measuring and painting, so the size fits the text drawn.
 */
#include "ui/kit/custom_tab_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

TextStyle tabTextStyle(bool selected) {
    return AppTextStyles::l(QColor(selected ? AppColors::white : AppColors::text));
}

}  // namespace

CustomTabButton::CustomTabButton(const QString& text, bool selected, QWidget* parent)
    : QAbstractButton(parent), _selected(selected) {
    setObjectName("customTabButton");
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMaximumWidth(kMaxWidth);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(tabTextStyle(false).font());
}

void CustomTabButton::setSelected(bool selected) {
    _selected = selected;
    update();
}

QSize CustomTabButton::sizeHint() const {
    const QFontMetrics metrics(tabTextStyle(_selected).font());
    // A long text is capped at 230 here and shortened with an ellipsis in paintEvent().
    return {qMin(kMaxWidth, metrics.horizontalAdvance(text()) + 2 * AppSpace::xl), kHeight};
}

void CustomTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QColor fill(_selected ? AppColors::primaryRed : AppColors::lightGrey);
    painter.fillPath(AppBox::roundedPath(QRectF(rect()), AppBox::radiusMedium, AppBox::Side::top),
                     fill);
    const TextStyle style = tabTextStyle(_selected);
    if (hasFocus()) {
        painter.setPen(QPen(style.color, 1, Qt::DotLine));
        // The inset keeps the focus frame off the widget's edge, and its half pixel keeps the
        // 1-pixel line sharp.
        painter.drawRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5));
    }
    const QFontMetrics metrics(style.font());
    painter.setFont(style.font());
    painter.setPen(style.color);
    // Eliding to the width of this same box keeps a long text clear of both edges.
    const QRect textBox = rect().adjusted(AppSpace::l, 0, -AppSpace::l, 0);
    painter.drawText(textBox, Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textBox.width()));
}

}  // namespace zelmor
