/*
 * Checks the compiled translation sets and the setting that selects the current one. A set can be
 * read directly through translationsOf, or through t(), which follows LocaleSettings, and its
 * texts can be reached by dotted path or by member; the cases confirm that these routes agree. The
 * expected keys and texts sit in two tables, one for plain texts and one for texts that take a
 * value, and the loops run them against each locale. The current locale is shared static state, so
 * the cases that change it use the fixture that resets it.
 */
#include "core/i18n/translations.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "domain/enums/language_enum.h"

namespace zelmor {
namespace {

// Every test leaves the base set current, as a fresh process has it.
class TranslationsTest : public ::testing::Test {
protected:
    // Runs even when an assertion in the test has failed, so one failure does not carry a changed
    // locale into the next test.
    void TearDown() override { LocaleSettings::setLocale(kBaseAppLocale); }
};

// Gives an owned string, so that callers can join it to a path with +.
std::string localeLabel(AppLocale locale) {
    return std::string(appLocaleCode(locale));
}

// ---- Locales ----

TEST(AppLocale, EnglishBrazilianAndSpanishWithEnglishAsTheBase) {
    // Comparing arrays checks the order of the locales as well as which ones there are.
    EXPECT_EQ(kAppLocales, (std::array{AppLocale::en, AppLocale::br, AppLocale::es}));
    EXPECT_EQ(kBaseAppLocale, AppLocale::en);
    const std::pair<AppLocale, const char*> codes[] = {
        {AppLocale::en, "en"}, {AppLocale::br, "br"}, {AppLocale::es, "es"}};
    for (auto [locale, code] : codes) {
        EXPECT_EQ(appLocaleCode(locale), code);
        EXPECT_EQ(appLocaleFromCode(code), locale) << code;
        EXPECT_EQ(translationsOf(locale).locale, locale) << code;
    }
    // Codes are matched exactly, with no change of case, no trimming and no reading of a region.
    // Portuguese is found under "br", so "pt" and "pt_BR" give nothing.
    for (const char* code : {"", "pt", "EN", "pt_BR", "en "}) {
        EXPECT_EQ(appLocaleFromCode(code), std::nullopt) << code;
    }
}

TEST(AppLocale, EveryLanguageNamesItsOwnTranslationSet) {
    std::set<AppLocale> seen;
    for (const auto& row : enumRows<LanguageEnum>()) {
        const std::optional<AppLocale> locale = appLocaleFromCode(row.appLocaleCode);
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(locale.has_value()) << row.name;
        // insert reports false for a locale already seen, which is how two languages pointing at
        // the same set are caught.
        EXPECT_TRUE(seen.insert(*locale).second) << row.name << " shares a set";
    }
    EXPECT_EQ(appLocaleFromCode(enumRow(LanguageEnum::portuguese).appLocaleCode), AppLocale::br);
}

// ---- The texts ----

// The keys of the set with their texts, which are the same Portuguese texts in every locale. A
// text that takes a value is given as the parts around it.
struct PlainKey {
    const char* path;
    const char* text;
};
// A new plain key needs a row here and one that takes a value needs a row in kValueKeys, or the
// test of the exact key set fails. The texts are compared character by character.
constexpr PlainKey kPlainKeys[] = {
    {"general.invalidValue", "Valor inválido"},
    {"general.loading", "Carregando..."},
    {"general.of", "de"},
    {"general.page", "Página"},
    {"general.validatorEmptyPersonRegisterDocument", "CPF não pode ser vazio"},
    {"general.validatorFieldCantBeEmpty", "O campo não pode ser vazio"},
    {"general.validatorFieldRequired", "Este campo é obrigatório"},
    {"general.validatorFillValidEmail", "Digite um e-mail válido"},
    {"general.validatorInvalidEmail", "E-mail inválido"},
    {"general.validatorInvalidPersonRegisterDocument", "CPF inválido"},
    {"general.validatorPasswordDoNotMatch", "Senhas não conferem"},
    {"general.validatorRemoveSpaces", "Remova espaços desnecessários"},
    {"packages.appResponseCodeBppInDevelopmentMode", "Applicação em modo desenvolvimento"},
    {"packages.appResponseCodeBppMissingPermission", "Aplicativo sem permissão"},
};

struct ValueKey {
    const char* path;
    // Keeps its trailing space, since the tests join the parts without adding anything: "O mínimo
    // é " and "20" give "O mínimo é 20".
    const char* before;
    const char* after;
};
constexpr ValueKey kValueKeys[] = {
    {"general.minimumValueIs", "O mínimo é ", ""},
    {"general.maximumValueIs", "O máximo é ", ""},
    {"general.validatorFieldLength", "O campo deve ter ", " caracteres"},
    {"general.validatorFieldMaxLength", "O campo deve ter no máximo ", " caracteres"},
    {"general.validatorFieldMinLength", "O campo deve ter no mínimo ", " caracteres"},
    {"general.validatorPasswordLength", "A senha deve ter ", " caracteres"},
    {"general.validatorPasswordMinLength", "A senha deve ter no mínimo ", " caracteres"},
};

TEST(TranslationTexts, EveryLocaleHasExactlyTheKnownKeys) {
    for (AppLocale locale : kAppLocales) {
        const Translations& set = translationsOf(locale);
        std::set<std::string_view> paths;
        for (const TranslationEntry& entry : set.entries) {
            // The set would silently absorb a repeated path, so the result of the insertion is
            // checked here.
            EXPECT_TRUE(paths.insert(entry.path).second) << "duplicate " << entry.path;
        }
        std::set<std::string_view> expected;
        for (const auto& key : kPlainKeys) {
            expected.insert(key.path);
        }
        for (const auto& key : kValueKeys) {
            expected.insert(key.path);
        }
        // Comparing whole sets fails both for a key that is missing and for one that the tables do
        // not know.
        EXPECT_EQ(paths, expected) << localeLabel(locale);
    }
}

TEST(TranslationTexts, PlainTextsByPathInEveryLocale) {
    for (AppLocale locale : kAppLocales) {
        const Translations& set = translationsOf(locale);
        for (const auto& key : kPlainKeys) {
            // lookup returns an optional, and an empty one is unequal to the text, so a missing
            // key is a failed check and not a crash.
            EXPECT_EQ(set.lookup(key.path), key.text) << localeLabel(locale) << " " << key.path;
            // A value has nowhere to go in a plain text and changes nothing.
            EXPECT_EQ(set.lookup(key.path, 20), key.text) << localeLabel(locale) << " " << key.path;
        }
    }
}

TEST(TranslationTexts, TextsTakingAValueByPathInEveryLocale) {
    for (AppLocale locale : kAppLocales) {
        const Translations& set = translationsOf(locale);
        for (const auto& key : kValueKeys) {
            const std::string label = localeLabel(locale) + " " + key.path;
            // The value may be a number or a text; both are placed between the same two parts.
            EXPECT_EQ(set.lookup(key.path, 20), std::string(key.before) + "20" + key.after)
                << label;
            EXPECT_EQ(set.lookup(key.path, "vinte"), std::string(key.before) + "vinte" + key.after)
                << label;
            // Without its value the text is not complete, so there is none to give.
            EXPECT_EQ(set.lookup(key.path), std::nullopt) << label;
        }
    }
}

TEST(TranslationTexts, MaxLengthOfTwentyInEveryLocale) {
    for (AppLocale locale : kAppLocales) {
        EXPECT_EQ(translationsOf(locale).lookup("general.validatorFieldMaxLength", 20),
                  "O campo deve ter no máximo 20 caracteres")
            << localeLabel(locale);
        // The member is called like a function and must build the same text as the lookup by path
        // above.
        EXPECT_EQ(translationsOf(locale).general.validatorFieldMaxLength(20),
                  "O campo deve ter no máximo 20 caracteres")
            << localeLabel(locale);
    }
}

TEST(TranslationTexts, UnknownPathsGiveNone) {
    for (AppLocale locale : kAppLocales) {
        const Translations& set = translationsOf(locale);
        // Near misses of real paths: a group without a key, a key without its group, a step too
        // many, another case, a stray space and a wrong separator. The last path has a trailing
        // space and fails even when the value 20 is given, so the cause is the path and not a
        // missing value.
        for (const char* path :
             {"general.unknownKey", "general", "general.", "loading", "", "general.loading.text",
              "General.loading", "general.Loading", " general.loading", "packages",
              "general/loading", "general.validatorFieldMaxLength "}) {
            EXPECT_EQ(set.lookup(path), std::nullopt) << localeLabel(locale) << " '" << path;
            EXPECT_EQ(set.lookup(path, 20), std::nullopt) << localeLabel(locale) << " '" << path;
        }
    }
}

// ---- The value ----

TEST(TranslationValue, IsInsertedAsItsText) {
    // This text ends with its value, so an expected result is simply the prefix followed by the
    // value.
    const TranslationPattern& minimum = translationsOf(kBaseAppLocale).general.minimumValueIs;
    struct Case {
        TranslationArg value;
        const char* text;
    };
    // The integers cover several widths and signs. A std::uint8_t has to print as the number 7 and
    // not as a character, and the lowest std::int64_t has to keep all its digits although its
    // positive counterpart does not fit the type.
    const Case cases[] = {
        {20, "O mínimo é 20"},
        {-3, "O mínimo é -3"},
        {std::uint8_t{7}, "O mínimo é 7"},
        {std::size_t{64}, "O mínimo é 64"},
        {std::numeric_limits<std::int64_t>::min(), "O mínimo é -9223372036854775808"},
        {"1,5 kV", "O mínimo é 1,5 kV"},
        {std::string("três"), "O mínimo é três"},
        {std::string_view("0"), "O mínimo é 0"},
        {"", "O mínimo é "},
        // A value is text, never read as another placeholder.
        {"{value}", "O mínimo é {value}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(minimum(c.value), c.text) << c.value.text();
    }
}

// ---- The current set ----

TEST_F(TranslationsTest, StartsOnTheBaseSetAndFollowsSetLocale) {
    // Holds only if the base locale is current when the test starts, which the TearDown of the
    // fixture restores after its other test.
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::en);
    // Addresses are compared to show that t() refers to the very set that translationsOf gives,
    // not to an equal copy.
    EXPECT_EQ(&t(), &translationsOf(AppLocale::en));
    // Goes back to en and visits br twice, so a switch that works only the first time would be
    // noticed.
    for (AppLocale locale : {AppLocale::es, AppLocale::br, AppLocale::en, AppLocale::br}) {
        LocaleSettings::setLocale(locale);
        EXPECT_EQ(LocaleSettings::currentLocale(), locale);
        EXPECT_EQ(t().locale, locale);
        EXPECT_EQ(&t(), &translationsOf(locale));
    }
}

// The keys the screens use, through the current set's members, agree with the lookup by path.
TEST_F(TranslationsTest, MembersOfTheCurrentSetMatchTheLookup) {
    for (AppLocale locale : kAppLocales) {
        LocaleSettings::setLocale(locale);
        // Fetched after setLocale, because t() picks the set of the locale that is current at the
        // time of the call.
        const Translations& set = t();
        const std::string label = localeLabel(locale);
        // The literal is needed beside the lookup below: without it, a member and a lookup that
        // were wrong in the same way would still agree.
        EXPECT_EQ(set.general.loading, "Carregando...") << label;
        EXPECT_EQ(set.general.loading, set.lookup("general.loading")) << label;
        EXPECT_EQ(set.general.validatorFieldRequired, set.lookup("general.validatorFieldRequired"))
            << label;
        EXPECT_EQ(set.general.validatorFillValidEmail,
                  set.lookup("general.validatorFillValidEmail"))
            << label;
        EXPECT_EQ(set.general.validatorFieldMinLength(3),
                  set.lookup("general.validatorFieldMinLength", 3))
            << label;
        EXPECT_EQ(set.general.validatorFieldMinLength(3), "O campo deve ter no mínimo 3 caracteres")
            << label;
        // Lets a caller tell that the pattern needs a value without building the text.
        EXPECT_TRUE(set.general.validatorFieldMaxLength.takesValue()) << label;
        EXPECT_EQ(set.packages.appResponseCodeBppMissingPermission, "Aplicativo sem permissão")
            << label;
    }
}

}  // namespace
}  // namespace zelmor
