/*
 * Offers the languages of the enum table in a drop-down, starting at Portuguese, and lets the
 * owner correct what is shown until the user picks an entry.
 */
#include "ui/devices/custom_language_card.h"

#include <QComboBox>

#include "ui/styles/styled_label.h"

namespace zelmor {

CustomLanguageCard::CustomLanguageCard(std::function<void(LanguageEnum)> onChanged,
                                       QWidget* parent)
    : CustomDropdownCard(QStringLiteral("Idioma"), parent), _onChanged(std::move(onChanged)) {
    setObjectName("languageCard");
    for (const auto& row : EnumTable<LanguageEnum>::rows) {
        dropdown()->addItem(fromStd(row.display), enumIndex(row.value));
    }
    dropdown()->setPlaceholderText(QStringLiteral("--"));
    // The enum index serves as the entry's position, so the table's rows must follow that order.
    dropdown()->setCurrentIndex(enumIndex(LanguageEnum::portuguese));
    connect(dropdown(), &QComboBox::activated, this, [this](int index) {
        // Set before the action runs, so that a language reported from within it cannot replace
        // the choice.
        _chosen = true;
        if (_onChanged)
            _onChanged(static_cast<LanguageEnum>(dropdown()->itemData(index).toInt()));
    });
}

void CustomLanguageCard::adoptLanguageIfUnchosen(std::optional<LanguageEnum> language) {
    if (_chosen)
        return;
    dropdown()->setCurrentIndex(language ? enumIndex(*language) : -1);
}

}  // namespace zelmor
