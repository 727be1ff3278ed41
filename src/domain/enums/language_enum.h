#pragma once

#include <optional>
#include <string_view>

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class LanguageEnum { portuguese, english, spanish };

struct LanguageRow {
    LanguageEnum value;
    std::string_view name;
    int code;
    std::string_view display;  // the name in language choosers, written in the language itself
    std::string_view formattingLocale;  // locale of dates and numbers when this language is chosen
    std::string_view languageCode;
    std::string_view countryCode;
    // The code of the translation set (AppLocale in core); kept as text so that the records do
    // not depend on the localisation code.
    std::string_view appLocaleCode;
};

template <>
struct EnumTable<LanguageEnum> {
    using E = LanguageEnum;
    static constexpr std::array<LanguageRow, 3> rows{{
        {E::portuguese, "portuguese", 0, "Português", "pt_BR", "pt", "BR", "br"},
        {E::english, "english", 1, "English", "en_US", "en", "US", "en"},
        {E::spanish, "spanish", 2, "Español", "es_ES", "es", "ES", "es"},
    }};
};
static_assert(enumRowsInDeclarationOrder<LanguageEnum>());

// Instruments report their menu language as a byte; anything unknown reads as English.
inline LanguageEnum languageFromByte(int byte) {
    return enumFromCode<LanguageEnum>(byte).value_or(LanguageEnum::english);
}

// The language of a locale name as the operating system or the formatting locale gives it. The
// test is a substring search on the lower-cased name, not a parse: "pt" anywhere is Portuguese,
// else "es" anywhere is Spanish, else English. A Windows-style "Portuguese_Brazil.1252" thus
// reads as Spanish ("es" in "Portuguese", no "pt"); the rule is kept as it is because it decides
// which language an installation starts with. Without a name we assume Portuguese, the language
// of the program's own screens.
LanguageEnum languageFromLocaleName(std::optional<std::string_view> localeName);

}  // namespace zelmor
