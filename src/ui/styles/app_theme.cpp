/*
 * Gives the application its style, default font and palette in one call. The colours come from the
 * shared colour table and the font from the small text style, so changes there reach every widget
 * that has no look of its own.
 */
#include "ui/styles/app_theme.h"

#include <QApplication>

#include "ui/styles/app_colors.h"
#include "ui/styles/app_fonts.h"
#include "ui/styles/app_style.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

// Setting a colour without naming a group fills the active, inactive and disabled groups alike, so
// the disabled overrides have to come last.
QPalette AppTheme::palette() {
    const QColor text(AppColors::text);
    const QColor white(AppColors::white);
    const QColor red(AppColors::primaryRed);
    QPalette result;
    result.setColor(QPalette::Window, QColor(AppColors::background));
    result.setColor(QPalette::WindowText, text);
    result.setColor(QPalette::Base, white);
    result.setColor(QPalette::AlternateBase, QColor(AppColors::sidebarGrey));
    result.setColor(QPalette::Text, text);
    result.setColor(QPalette::Button, white);
    result.setColor(QPalette::ButtonText, text);
    result.setColor(QPalette::BrightText, white);
    result.setColor(QPalette::Highlight, red);
    result.setColor(QPalette::HighlightedText, white);
    result.setColor(QPalette::Link, red);
    result.setColor(QPalette::LinkVisited, QColor(AppColors::darkRed));
    result.setColor(QPalette::PlaceholderText, QColor(AppColors::secondaryText));
    result.setColor(QPalette::ToolTipBase, red);
    result.setColor(QPalette::ToolTipText, QColor(AppColors::offWhite));
    result.setColor(QPalette::Mid, QColor(AppColors::lightGrey));
    result.setColor(QPalette::Midlight, QColor(AppColors::sidebarGrey));
    // Disabled controls keep their colours at half strength.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // The text colour is opaque, so setting alpha to 0.5 halves it exactly.
        QColor faded = text;
        faded.setAlphaF(0.5f);
        result.setColor(QPalette::Disabled, role, faded);
    }
    return result;
}

bool AppTheme::apply(QApplication& app, Faces faces) {
    // With Faces::none the font database is not touched and the answer is true, which then says
    // nothing about whether the faces are registered.
    const bool fontsLoaded = faces == Faces::none || AppFonts::load();
    // The style first: setting one may hand the application the style's own palette.
    app.setStyle(new AppStyle);
    // The font only names its family and weight, so it can be set before the faces are registered.
    app.setFont(AppTextStyles::s().font());
    app.setPalette(palette());
    return fontsLoaded;
}

}  // namespace zelmor
