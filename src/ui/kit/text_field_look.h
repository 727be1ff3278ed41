#pragma once

#include <QWidget>

namespace zelmor {

// The look the kit's text fields share: white, rounded, 18-unit text, padded 18 left and right,
// and a border that turns red while the field's control has an error.
struct TextFieldLook {
    static constexpr int kHorizontalPadding = 18;
    static constexpr int kVerticalPadding = 15;
    static constexpr int kSearchVerticalPadding = 13;
    static constexpr int kTextSize = 18;
    static constexpr int kPrefixIconSize = 24;

    enum class Border { plain, error };

    // Styles `editor` (a QLineEdit or QPlainTextEdit) with `verticalPadding` above and below the
    // text.
    static void apply(QWidget& editor, int verticalPadding, Border border);
};

}  // namespace zelmor
