#pragma once

#include <QLabel>
#include <QString>

#include "ui/styles/app_text_styles.h"

namespace zelmor {

// Draws `label` in one of the design's text styles. Colour goes through the palette so the
// label keeps the look of the widgets around it (no style sheet cascade).
inline void applyTextStyle(QLabel& label, const TextStyle& style) {
    label.setFont(style.font());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    label.setPalette(palette);
}

inline QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    applyTextStyle(*label, style);
    return label;
}

inline QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace zelmor
