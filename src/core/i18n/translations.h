#pragma once

// The translation set: a few general texts (loading text, form validation messages) in the
// locales en, br and es. The texts come from translations.json, turned into a constant table at
// build time (translations_table.h in the build tree).
//
//   t().general.loading                          current set, plain text
//   t().general.validatorFieldMaxLength(20)      current set, text taking a value
//   t().lookup("general.loading")                by full key; none for an unknown key

#include <optional>
#include <string_view>

#include "core/i18n/translations_table.h"

namespace zelmor {

// The code of a locale as the translation file names it: "en", "br", "es".
std::string_view appLocaleCode(AppLocale locale) noexcept;
std::optional<AppLocale> appLocaleFromCode(std::string_view code) noexcept;

class LocaleSettings {
public:
    // Makes `locale`'s set the current one. Every set is compiled into the program, so there is
    // nothing to load first. Safe from any thread: the sets are constants and only the choice
    // changes.
    static void setLocale(AppLocale locale) noexcept;
    // The base locale until something chooses another.
    static AppLocale currentLocale() noexcept;
};

// The current set.
const Translations& t() noexcept;

}  // namespace zelmor
