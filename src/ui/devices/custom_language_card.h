#pragma once

#include <functional>

#include "domain/enums/language_enum.h"
#include "ui/devices/custom_dropdown_card.h"

namespace zelmor {

// The instrument's menu language: "Idioma" over "Português", "English" and "Español". The
// drop-down starts at "Português" each time the card is made; choosing an entry runs the action
// with its language.
class CustomLanguageCard : public CustomDropdownCard {
    Q_OBJECT

public:
    explicit CustomLanguageCard(std::function<void(LanguageEnum)> onChanged,
                                QWidget* parent = nullptr);

private:
    std::function<void(LanguageEnum)> _onChanged;
};

}  // namespace zelmor
