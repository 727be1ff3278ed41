#pragma once

#include <string>

#include "domain/enums/language_enum.h"

namespace zelmor {

// The program's own settings: the application language and the language and country of the
// operating system as last seen. Stored as a map in the application box.
struct AppSettingsModel {
    LanguageEnum language = LanguageEnum::portuguese;
    std::string systemLanguageCode;
    std::string systemCountryCode;

    // A missing or null "language" is Portuguese and missing codes are empty, but a language
    // name we do not know is an ArgumentError: guessing would silently switch the user's
    // language.
    static AppSettingsModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AppSettingsModel&) const = default;
};

}  // namespace zelmor
