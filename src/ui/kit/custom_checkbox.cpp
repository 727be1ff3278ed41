/*
 * A hand-painted check box with a wrapping label. A mouse click and Space both end in _toggle(),
 * which flips the state, schedules a repaint and emits changed(). Measuring and painting share one
 * path: _labelWidth() takes the box and the gap off the width, _labelLines() breaks the text for
 * what is left, and both heightForWidth() and paintEvent() work from those lines. That keeps the
 * height asked of the layout in step with the lines drawn.
 */
#include "ui/kit/custom_checkbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

// The red square inside the white box and its tick.
constexpr qreal kMarkSize = 18;
constexpr qreal kMarkRadius = 2;
// Pen width of the unchecked outline. paintEvent() insets that outline by half of it, 1 unit, so
// its outer edge matches the filled 18-unit mark.
constexpr qreal kMarkBorder = 2;

// Measuring and painting both take their font from here; if they differed, the lines would be
// broken for one width and drawn at another.
TextStyle labelStyle() {
    return AppTextStyles::normal();
}

}  // namespace

CustomCheckbox::CustomCheckbox(bool checked, const QString& label, QWidget* parent)
    : QWidget(parent), _checked(checked), _label(label) {
    setObjectName("customCheckbox");
    setCursor(Qt::PointingHandCursor);
    // Tab and a click both give the focus, which the Space handling in keyPressEvent() depends on.
    setFocusPolicy(Qt::StrongFocus);
    setFont(labelStyle().font());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height follows from the number of wrapped lines, so the layout has to ask
    // heightForWidth() once it knows the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(label);
}

void CustomCheckbox::setChecked(bool checked) {
    if (_checked == checked)
        return;
    _checked = checked;
    update();
}

void CustomCheckbox::setLabel(const QString& label) {
    _label = label;
    setAccessibleName(label);
    // The new text may need another number of lines, so the layout must measure again; update()
    // alone would repaint in the old geometry.
    updateGeometry();
    update();
}

void CustomCheckbox::_toggle() {
    _checked = !_checked;
    update();
    // Emitted after the state is stored, so a slot that calls isChecked() reads the new value.
    emit changed(_checked);
}

// Clamped at 0: a width of 30 would leave 30 - 24 - 12 = -6, and _labelLines() returns no lines
// for 0.
int CustomCheckbox::_labelWidth(int width) const {
    return qMax(0, width - kBoxSize - kLabelGap);
}

QStringList CustomCheckbox::_labelLines(int labelWidth) const {
    if (_label.isEmpty() || labelWidth <= 0)
        return {};
    const QFont font = labelStyle().font();
    const QFontMetrics metrics(font);
    QTextLayout layout(_label, font);
    QTextOption option;
    // Breaks between words where possible and inside a word only when the word alone is too wide,
    // so a long unbroken string still stays within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Each createLine() begins where the line before it ended, so the width must be set before the
    // next call. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(labelWidth);
        if (lines.size() == kMaxLabelLines - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            const QString rest = _label.mid(line.textStart()).simplified();
            // Text that fits comes back without an ellipsis, so a label that ends on the third
            // line is shown whole.
            lines << metrics.elidedText(rest, Qt::ElideRight, labelWidth);
            break;
        }
        lines << _label.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList CustomCheckbox::visibleLabelLines() const {
    return _labelLines(_labelWidth(width()));
}

QSize CustomCheckbox::sizeHint() const {
    if (_label.isEmpty())
        return {kBoxSize, kBoxSize};
    const QFontMetrics metrics(labelStyle().font());
    // The spare unit allows for rounding: horizontalAdvance() is a whole number, and text a
    // fraction wider would wrap at exactly that width.
    const int width = kBoxSize + kLabelGap + metrics.horizontalAdvance(_label) + 1;
    return {width, heightForWidth(width)};
}

QSize CustomCheckbox::minimumSizeHint() const {
    return {kBoxSize, kBoxSize};
}

int CustomCheckbox::heightForWidth(int width) const {
    const QFontMetrics metrics(labelStyle().font());
    const auto lines = static_cast<int>(_labelLines(_labelWidth(width)).size());
    // Without a label there are 0 lines and the height stays 24; three lines at a spacing of 20
    // ask for 60.
    return qMax(kBoxSize, lines * metrics.lineSpacing());
}

void CustomCheckbox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only a left press that began on this widget arms the toggle, so a release without one
        // changes nothing.
        _pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The whole row, box and label, answers the click; a press dragged off it does not count.
void CustomCheckbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _pressed) {
        _pressed = false;
        if (rect().contains(event->position().toPoint()))
            _toggle();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CustomCheckbox::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, so holding Space down flips the box once instead of over and over.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        _toggle();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(labelStyle().font());
    const QStringList lines = visibleLabelLines();
    const int textHeight = static_cast<int>(lines.size()) * metrics.lineSpacing();
    // The box stands beside the first line when the label wraps, centred when it does not.
    const int boxTop = lines.size() > 1 ? qMax(0, (metrics.lineSpacing() - kBoxSize) / 2)
                                        : (height() - kBoxSize) / 2;
    // A single line in a height of 40 puts the box at (40 - 24) / 2 = 8. With several lines at a
    // spacing of 30 it sits at 3, and a spacing below 24 gives 0.
    const QRectF box(0, boxTop, kBoxSize, kBoxSize);
    painter.fillRect(box, QColor(AppColors::white));

    const QColor red(AppColors::primaryRed);
    const QRectF mark(box.center().x() - kMarkSize / 2, box.center().y() - kMarkSize / 2,
                      kMarkSize, kMarkSize);
    if (_checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawRoundedRect(mark, kMarkRadius, kMarkRadius);
        QPainterPath tick;
        // The tick's points are fractions of the mark, so it scales with kMarkSize: this one lies
        // 0.22 * 18 = 3.96 from the left and 0.52 * 18 = 9.36 from the top.
        tick.moveTo(mark.left() + mark.width() * 0.22, mark.top() + mark.height() * 0.52);
        tick.lineTo(mark.left() + mark.width() * 0.42, mark.top() + mark.height() * 0.72);
        tick.lineTo(mark.left() + mark.width() * 0.78, mark.top() + mark.height() * 0.32);
        painter.setPen(QPen(QColor(AppColors::offWhite), 2, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        const qreal half = kMarkBorder / 2;
        painter.setPen(QPen(red, kMarkBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(mark.adjusted(half, half, -half, -half), kMarkRadius,
                                kMarkRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(red, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The half-unit inset keeps the 1-unit pen wholly inside the box.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    if (lines.isEmpty())
        return;
    painter.setFont(labelStyle().font());
    painter.setPen(labelStyle().color);
    const int left = kBoxSize + kLabelGap;
    int top = lines.size() > 1 ? 0 : (height() - textHeight) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(left, top, width() - left, metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}

}  // namespace zelmor
