/*
 * Styles a text editor in one call: it picks border colours by error state, then sets the font and
 * one style sheet. Each call replaces the whole sheet, so a change of error state means calling it
 * again.
 */
#include "ui/kit/text_field_look.h"

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

void TextFieldLook::apply(QWidget& editor, int verticalPadding, Border border) {
    const bool error = border == Border::error;
    const QColor idle(error ? AppColors::fieldError : AppColors::lightGrey);
    const QColor focused(error ? AppColors::fieldErrorFocused : AppColors::lightGrey);
    const TextStyle text = AppTextStyles::normal().gilroy().withSize(kTextSize);
    // The class name serves as the style sheet's type selector, so children of other types, such
    // as scroll bars, do not take the border and padding.
    const QString type = QString::fromLatin1(editor.metaObject()->className());
    editor.setFont(text.font());
    // Each arg() fills the lowest place markers left, so the calls must follow the numbering:
    // first %1 to %3, then %4, %5 and %6, last %7 to %10.
    editor.setStyleSheet(
        QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: %4px;"
                       " padding: %5px %6px; %7 selection-background-color: %8;"
                       " selection-color: %9; }"
                       " %1:focus { border-color: %10; }")
            .arg(type, QColor(AppColors::white).name(), idle.name())
            .arg(static_cast<int>(AppBox::radiusMedium))
            .arg(verticalPadding)
            .arg(kHorizontalPadding)
            // The selected text stays in the text colour: the palette's white is unreadable on
            // the light grey of a selection.
            .arg(text.styleSheet(), QColor(AppColors::lightGrey).name(),
                 QColor(AppColors::text).name(), focused.name()));
}

}  // namespace zelmor
