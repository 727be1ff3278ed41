/*
 * Draws a blank white page with a screen's name in large bold type and its route in smaller type
 * beneath, both centred.
 */
#include "ui/shell/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/shell/shell_palette.h"

namespace zelmor {

PlaceholderPage::PlaceholderPage(const QString& route, const QString& screenName, QWidget* parent)
    : QWidget(parent), _route(route) {
    setObjectName("placeholderPage");
    // A plain child widget shows its parent through; autofill makes the page cover itself with the
    // Window colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one after the labels share the spare height, which keeps the pair
    // in the middle.
    column->addStretch(1);
    auto* name = new QLabel(screenName, this);
    name->setObjectName("placeholderScreenName");
    QFont nameFont = name->font();
    nameFont.setPixelSize(28);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* path = new QLabel(route, this);
    path->setObjectName("placeholderRoute");
    QFont pathFont = path->font();
    pathFont.setPixelSize(16);
    path->setFont(pathFont);
    for (QLabel* label : {name, path}) {
        label->setAlignment(Qt::AlignCenter);
        QPalette textPalette = label->palette();
        textPalette.setColor(QPalette::WindowText, shell::kDarkText);
        label->setPalette(textPalette);
        column->addWidget(label);
    }
    column->addStretch(1);
}

}  // namespace zelmor
