#pragma once

#include <functional>
#include <optional>

#include "domain/enums/language_enum.h"
#include "ui/devices/custom_dropdown_card.h"

namespace zelmor {

// The instrument's menu language: "Idioma" over "Português", "English" and "Español". The
// drop-down starts at "Português" each time the card is made; choosing an entry runs the action
// with its language. The owner may show the instrument's own language once it is known.
class CustomLanguageCard : public CustomDropdownCard {
    Q_OBJECT

public:
    explicit CustomLanguageCard(std::function<void(LanguageEnum)> onChanged,
                                QWidget* parent = nullptr);

    // Shows the instrument's language (none: a language the program does not know) unless the
    // user has chosen one; never runs the action.
    void adoptLanguageIfUnchosen(std::optional<LanguageEnum> language);

private:
    std::function<void(LanguageEnum)> _onChanged;
    bool _chosen = false;
};

}  // namespace zelmor
