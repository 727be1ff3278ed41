#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/styles/app_colors.h"
#include "ui/styles/app_fonts.h"

namespace zelmor {

// One text look: face role, size in logical pixels, weight, colour, letter spacing, underline.
// Modifiers return changed copies, so styles chain: `AppTextStyles::l().bold().withColor(c)`.
struct TextStyle {
    AppFonts::Role role = AppFonts::Role::regular;
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color = QColor(AppColors::text);
    qreal letterSpacing = 0;
    bool underlined = false;

    // The design's face names.
    TextStyle gilroy() const;
    TextStyle gilroyMedium() const;
    TextStyle gilroyBold() const;
    TextStyle sofia() const;

    TextStyle bold() const;
    TextStyle underline() const;
    // The same colour at half its opacity.
    TextStyle halfOpacity() const;
    TextStyle withColor(const QColor& newColor) const;
    TextStyle withSize(int newPixelSize) const;

    QFont font() const;
    // "font: ...; color: ...;" for widgets styled by style sheet.
    QString styleSheet() const;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The text styles of the window. The default colour is `defaultFontColor`.
struct AppTextStyles {
    static constexpr QRgb defaultFontColor = AppColors::text;

    static TextStyle xs(const QColor& color = QColor(defaultFontColor));
    static TextStyle s(const QColor& color = QColor(defaultFontColor));
    // Letter spacing 0.32.
    static TextStyle normal(const QColor& color = QColor(defaultFontColor));
    static TextStyle l(const QColor& color = QColor(defaultFontColor));
    static TextStyle xxl(const QColor& color = QColor(defaultFontColor));
    // A bold style of any size.
    static TextStyle custom(int pixelSize, const QColor& color = QColor(defaultFontColor));
    // xxl, bold, in the display face.
    static TextStyle pageTitle(const QColor& color = QColor(defaultFontColor));
    // l in the medium face.
    static TextStyle subTitle(const QColor& color = QColor(defaultFontColor));
};

}  // namespace zelmor
