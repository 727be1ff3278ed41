/*
 * Finds the locale name in the environment and splits it into language and country codes. The
 * lookup is a parameter, so callers can supply variables other than the process's own.
 */
#include "core/helpers/system_locale.h"

#include <cstdlib>

namespace zelmor::SystemLocale {

std::optional<std::string> name(const EnvironmentLookup& getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && *value != '\0') {
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> name() {
    return name([](const char* variable) { return std::getenv(variable); });
}

Codes codesOf(std::string_view localeName) {
    // Cut before the split, so a "_" inside a codeset or modifier is never taken for the
    // separator.
    localeName = localeName.substr(0, localeName.find_first_of(".@"));
    const auto separator = localeName.find('_');
    if (separator == std::string_view::npos) {
        return {std::string(localeName), {}};
    }
    std::string_view country = localeName.substr(separator + 1);
    // Anything after a second "_" is dropped.
    return {std::string(localeName.substr(0, separator)),
            std::string(country.substr(0, country.find('_')))};
}

}  // namespace zelmor::SystemLocale
