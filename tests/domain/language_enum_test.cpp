#include "domain/enums/language_enum.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"

namespace zelmor {
namespace {

TEST(LanguageFromLocaleName, PortugueseThenSpanishThenEnglish) {
    struct Case {
        std::optional<std::string_view> name;
        LanguageEnum language;
    };
    const Case cases[] = {
        {std::nullopt, LanguageEnum::portuguese},
        {"PT-br", LanguageEnum::portuguese},
        {"pt_BR", LanguageEnum::portuguese},
        {"pt_BR.UTF-8", LanguageEnum::portuguese},
        {"pt", LanguageEnum::portuguese},
        {"es-MX", LanguageEnum::spanish},
        {"es_AR.UTF-8", LanguageEnum::spanish},
        {"ES", LanguageEnum::spanish},
        // "es" inside "Portuguese" and no "pt" anywhere.
        {"Portuguese_Brazil.1252", LanguageEnum::spanish},
        // Both occur: "pt" is looked for first.
        {"es_PT", LanguageEnum::portuguese},
        {"de_DE", LanguageEnum::english},
        {"", LanguageEnum::english},
        {"en_US", LanguageEnum::english},
        {"C", LanguageEnum::english},
        {"POSIX", LanguageEnum::english},
        // A substring test, not a language parse: "Spanish" holds neither.
        {"Spanish_Spain.1252", LanguageEnum::english},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageFromLocaleName(c.name), c.language)
            << (c.name ? std::string(*c.name) : "(none)");
    }
}

TEST(LanguageLocaleProperties, NamesInTheChoosers) {
    EXPECT_EQ(enumDisplay(LanguageEnum::portuguese), "Português");
    EXPECT_EQ(enumDisplay(LanguageEnum::english), "English");
    EXPECT_EQ(enumDisplay(LanguageEnum::spanish), "Español");
}

// The formatting locale is made of the language's own codes, is one we carry data for, and
// reads back as the same language (dates are parsed by the language of the formatting locale).
TEST(LanguageLocaleProperties, FormattingLocaleAgreesWithTheCodes) {
    for (const auto& row : enumRows<LanguageEnum>()) {
        EXPECT_EQ(row.formattingLocale,
                  std::string(row.languageCode) + "_" + std::string(row.countryCode))
            << row.name;
        EXPECT_TRUE(FormattingLocale::isSupported(row.formattingLocale)) << row.name;
        EXPECT_EQ(languageFromLocaleName(row.formattingLocale), row.value) << row.name;
    }
    EXPECT_EQ(enumRow(LanguageEnum::portuguese).formattingLocale, "pt_BR");
    EXPECT_EQ(enumRow(LanguageEnum::english).formattingLocale, "en_US");
    EXPECT_EQ(enumRow(LanguageEnum::spanish).formattingLocale, "es_ES");
}

}  // namespace
}  // namespace zelmor
