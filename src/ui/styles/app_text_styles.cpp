/*
 * Builds text looks as plain values and turns them into a QFont or a style sheet. The presets
 * start from a size and a colour, the modifiers return changed copies, and nothing touches the
 * font system until font() is called. Role and weight are separate fields that font() merges, and
 * styleSheet() takes its family and weight from that result so both outputs agree.
 */
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

// Role, weight, letter spacing and underline stay at the defaults of TextStyle.
TextStyle make(int pixelSize, const QColor& color) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.color = color;
    return style;
}

}  // namespace

// Changes the role alone, as the next three do; a weight set earlier by bold() survives a change
// of face.
TextStyle TextStyle::gilroy() const {
    TextStyle copy = *this;
    copy.role = AppFonts::Role::regular;
    return copy;
}

TextStyle TextStyle::gilroyMedium() const {
    TextStyle copy = *this;
    copy.role = AppFonts::Role::medium;
    return copy;
}

TextStyle TextStyle::gilroyBold() const {
    TextStyle copy = *this;
    copy.role = AppFonts::Role::bold;
    return copy;
}

TextStyle TextStyle::sofia() const {
    TextStyle copy = *this;
    copy.role = AppFonts::Role::display;
    return copy;
}

// Sets the requested weight and leaves the role alone. In font() regular text becomes max(400,
// 700) = 700, while the display face stays at max(900, 700) = 900.
TextStyle TextStyle::bold() const {
    TextStyle copy = *this;
    copy.weight = QFont::Bold;
    return copy;
}

TextStyle TextStyle::underline() const {
    TextStyle copy = *this;
    copy.underlined = true;
    return copy;
}

// Scales the current alpha, so applying it twice to an opaque colour leaves a quarter.
TextStyle TextStyle::halfOpacity() const {
    TextStyle copy = *this;
    copy.color.setAlphaF(color.alphaF() * 0.5f);
    return copy;
}

TextStyle TextStyle::withColor(const QColor& newColor) const {
    TextStyle copy = *this;
    copy.color = newColor;
    return copy;
}

// Letter spacing is in absolute pixels and does not scale with the new size.
TextStyle TextStyle::withSize(int newPixelSize) const {
    TextStyle copy = *this;
    copy.pixelSize = newPixelSize;
    return copy;
}

QFont TextStyle::font() const {
    QFont result = AppFonts::font(role, pixelSize);
    // The face's own weight counts unless the style asks for something heavier: "bold" on the
    // display face stays black, "bold" on regular text picks the bold face.
    result.setWeight(std::max(AppFonts::weight(role), weight));
    result.setUnderline(underlined);
    // Zero leaves the font's own spacing setting untouched.
    if (letterSpacing != 0) {
        result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return result;
}

QString TextStyle::styleSheet() const {
    const QFont f = font();
    // The colour is written as #AARRGGBB, so a half-opacity style keeps its alpha in the style
    // sheet.
    QString css =
        QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; color: %4;")
            .arg(f.family())
            .arg(pixelSize)
            .arg(static_cast<int>(f.weight()))
            .arg(color.name(QColor::HexArgb));
    if (underlined) {
        css += QStringLiteral(" text-decoration: underline;");
    }
    if (letterSpacing != 0) {
        css += QStringLiteral(" letter-spacing: %1px;").arg(letterSpacing);
    }
    return css;
}

TextStyle AppTextStyles::xs(const QColor& color) {
    return make(12, color);
}

TextStyle AppTextStyles::s(const QColor& color) {
    return make(14, color);
}

TextStyle AppTextStyles::normal(const QColor& color) {
    TextStyle style = make(18, color);
    style.letterSpacing = 0.32;
    return style;
}

TextStyle AppTextStyles::l(const QColor& color) {
    return make(24, color);
}

TextStyle AppTextStyles::xxl(const QColor& color) {
    return make(60, color);
}

// Bold here comes from the weight; the role stays regular.
TextStyle AppTextStyles::custom(int pixelSize, const QColor& color) {
    return make(pixelSize, color).bold();
}

// The order of bold() and sofia() does not matter because they set different fields; the resulting
// weight is that of the display face.
TextStyle AppTextStyles::pageTitle(const QColor& color) {
    return xxl(color).bold().sofia();
}

TextStyle AppTextStyles::subTitle(const QColor& color) {
    return l(color).gilroyMedium();
}

}  // namespace zelmor
