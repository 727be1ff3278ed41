#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The operating system's locale name, and the language and country codes in it.
//
// The name is read from the environment rather than from QLocale::system().name(): Qt rewrites
// it through its own locale database ("pt" comes back as "pt_BR", an unknown "xx_YY" and an empty
// environment both as "C"), so the stored system codes would no longer be what the system said
// and a system without any locale setting could not be told apart from one set to "C".
namespace zelmor::SystemLocale {

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The locale that decides the language of messages, by the POSIX order of precedence for that
// category: LC_ALL, then LC_MESSAGES, then LANG, a variable counting only when it is set and not
// empty. None when none of them is. GNU's LANGUAGE is left out: it is a list of catalogue
// fallbacks ("pt_BR:en"), not a locale name.
std::optional<std::string> name(const EnvironmentLookup& getenv);
// The same from this process's environment.
std::optional<std::string> name();

struct Codes {
    std::string languageCode;
    std::string countryCode;
};

// Splits a name of the form language[_territory][.codeset][@modifier] at "_": "pt_BR.UTF-8"
// gives pt and BR. The codeset and modifier belong to neither code. A name without "_" ("C",
// "POSIX", "pt") is all language code and has an empty country code.
Codes codesOf(std::string_view localeName);

}  // namespace zelmor::SystemLocale
