/*
 * Checks how the user's locale name is found in environment variables and how it is split into
 * language and country codes. The precedence rules run against a map handed in through a lookup
 * callback, so they do not depend on the machine running the tests. One test reads the real
 * process environment instead, and changes it through a guard object that restores the old values
 * when it goes out of scope.
 */
#include "core/helpers/system_locale.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelmor {
namespace {

using Environment = std::map<std::string, std::string>;

// Stands in for getenv: a missing variable gives a null pointer, while one set to "" gives an
// empty string, so the two can be told apart. The returned pointer belongs to the map and stays
// valid because the map outlives the call.
std::optional<std::string> nameIn(const Environment& environment) {
    return SystemLocale::name([&](const char* variable) -> const char* {
        auto it = environment.find(variable);
        return it == environment.end() ? nullptr : it->second.c_str();
    });
}

TEST(SystemLocaleName, FollowsThePrecedenceOfTheMessagesCategory) {
    struct Case {
        const char* label;
        Environment environment;
        std::optional<std::string> name;
    };
    // The order is LC_ALL, LC_MESSAGES, LANG, and the first non-empty one wins.
    const Case cases[] = {
        {"nothing set", {}, std::nullopt},
        {"LANG alone", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
        {"LC_MESSAGES over LANG",
         {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_AR.UTF-8"}},
         "es_AR.UTF-8"},
        {"LC_ALL over everything",
         {{"LANG", "en_US"}, {"LC_MESSAGES", "es_AR"}, {"LC_ALL", "de_DE"}},
         "de_DE"},
        {"empty variables count as unset",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "pt_BR"}},
         "pt_BR"},
        {"only empty variables", {{"LC_ALL", ""}, {"LANG", ""}}, std::nullopt},
        {"other categories and LANGUAGE do not decide the language",
         {{"LC_CTYPE", "pt_BR.UTF-8"},
          {"LC_NUMERIC", "pt_BR.UTF-8"},
          {"LC_TIME", "es_ES.UTF-8"},
          {"LANGUAGE", "pt_BR:en"}},
         std::nullopt},
        {"a name is given as it is",
         {{"LANG", "Portuguese_Brazil.1252"}},
         "Portuguese_Brazil.1252"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameIn(c.environment), c.name) << c.label;
    }
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentOverride {
public:
    void set(const char* variable, const char* value) {
        // The old value has to be saved first; after setenv it is gone.
        remember(variable);
        setenv(variable, value, 1);
    }
    void unset(const char* variable) {
        remember(variable);
        unsetenv(variable);
    }
    ~EnvironmentOverride() {
        // Undoing runs backwards because a variable may be saved more than once. Below,
        // LC_MESSAGES is set and then unset, so its second entry holds "es_AR.UTF-8"; going
        // forwards would leave that value behind instead of the original.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    void remember(const char* variable) {
        const char* value = std::getenv(variable);
        // The text is copied because a later setenv or unsetenv may invalidate getenv's pointer.
        // nullopt marks a variable that was not set, which must be unset again rather than set to
        // "".
        _saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(SystemLocaleName, ReadsThisProcessEnvironment) {
    EnvironmentOverride environment;
    // LC_ALL goes first because it would override the variables under test if the machine has it
    // set.
    environment.unset("LC_ALL");
    environment.set("LC_MESSAGES", "es_AR.UTF-8");
    environment.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemLocale::name(), "es_AR.UTF-8");
    environment.unset("LC_MESSAGES");
    EXPECT_EQ(SystemLocale::name(), "de_DE.UTF-8");
    environment.unset("LANG");
    EXPECT_EQ(SystemLocale::name(), std::nullopt);
}

TEST(SystemLocaleCodes, LanguageAndCountryWithoutCodesetOrModifier) {
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    };
    // The codeset after "." and the modifier after "@" are dropped, and "_" separates language
    // from country. A second "_" ends the country, so "en_US_POSIX" gives "US". The parts are not
    // checked against any list of codes: "Portuguese" and "Brazil" pass through.
    const Case cases[] = {
        {"pt_BR", "pt", "BR"},
        {"es_AR", "es", "AR"},
        {"pt_BR.UTF-8", "pt", "BR"},
        {"es_AR.ISO-8859-1", "es", "AR"},
        {"de_DE.UTF-8@euro", "de", "DE"},
        {"sr_RS@latin", "sr", "RS"},
        {"Portuguese_Brazil.1252", "Portuguese", "Brazil"},
        {"en_US_POSIX", "en", "US"},
        // Without "_" the whole name (less codeset and modifier) is the language.
        {"C", "C", ""},
        {"POSIX", "POSIX", ""},
        {"C.UTF-8", "C", ""},
        {"pt", "pt", ""},
        {"pt-BR", "pt-BR", ""},
        {"", "", ""},
        {"pt_", "pt", ""},
    };
    for (const auto& c : cases) {
        const SystemLocale::Codes codes = SystemLocale::codesOf(c.name);
        EXPECT_EQ(codes.languageCode, c.language) << c.name;
        EXPECT_EQ(codes.countryCode, c.country) << c.name;
    }
}

}  // namespace
}  // namespace zelmor
