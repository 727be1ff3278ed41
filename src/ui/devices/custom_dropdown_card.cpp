/*
 * Builds a label over a combo box and sets up its look, leaving the box without entries. No signal
 * is connected here, so filling it and reacting to a choice is up to the code that takes the box
 * from dropdown(). The open list is limited twice, by a number of entries and by a height in
 * pixels, and both limits derive from kMaxListHeight.
 */
#include "ui/devices/custom_dropdown_card.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "ui/styles/styled_label.h"
#include "ui/styles/app_space.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

CustomDropdownCard::CustomDropdownCard(const QString& label, QWidget* parent) : QWidget(parent) {
    _label = styledLabel(label, AppTextStyles::normal().bold(), this);
    _label->setObjectName("dropdownLabel");

    _dropdown = new QComboBox(this);
    _dropdown->setObjectName("dropdown");
    _dropdown->setFixedSize(kDropdownWidth, kDropdownHeight);
    _dropdown->setFont(AppTextStyles::normal().font());
    _dropdown->setCursor(Qt::PointingHandCursor);
    // A list view of our own so that item heights and the list's height are ours, not the
    // platform style's.
    auto* list = new QListView(_dropdown);
    list->setFont(AppTextStyles::normal().font());
    _dropdown->setView(list);
    const QString text = QColor(AppColors::text).name();
    const QString grey = QColor(AppColors::lightGrey).name();
    const QString red = QColor(AppColors::primaryRed).name();
    // `combobox-popup: 0` makes the box open a plain list instead of a menu-like popup; styles
    // that use such a popup ignore setMaxVisibleItems(). The colours are filled in by number, and
    // a repeated number such as %2 gets the same colour in each place.
    _dropdown->setStyleSheet(
        QStringLiteral(
            "QComboBox { combobox-popup: 0; background: white; color: %1; border: 1px solid %2;"
            " border-radius: 4px; padding: 0 16px; }"
            "QComboBox:hover, QComboBox:focus { border-color: %3; }"
            // Waiting for a value it may not send yet: greyed, and no red border on hover.
            "QComboBox:disabled { background: %4; color: %5; border-color: %2; }"
            "QComboBox::drop-down { border: none; width: 40px; }"
            "QComboBox QAbstractItemView { background: white; color: %1; border: 1px solid %2;"
            " outline: none; selection-background-color: %3; selection-color: white; }"
            "QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 16px; }")
            .arg(text, grey, red, QColor(AppColors::offWhite).name(),
                 QColor(AppColors::secondaryText).name()));
    // Integer division: 300 / 36 = 8, less one gives 7 entries, or 252 pixels at the minimum
    // height, which stays below the cap. The 36 must match the item min-height in the style sheet
    // above.
    _dropdown->setMaxVisibleItems(kMaxListHeight / 36 - 1);
    list->setMaximumHeight(kMaxListHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::n);
    column->addWidget(_label);
    column->addWidget(_dropdown);
}

QString CustomDropdownCard::label() const { return _label->text(); }

}  // namespace zelmor
