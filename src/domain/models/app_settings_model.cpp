/*
 * Converts the application settings to and from a JSON object with three keys, refusing anything
 * that is not an object.
 */
#include "domain/models/app_settings_model.h"

#include "domain/helpers/json_reader.h"

namespace zelmor {

AppSettingsModel AppSettingsModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "The application settings");
    AppSettingsModel settings;
    // The fallback is the fresh record's own value, so the default language is set in the struct
    // alone.
    settings.language = enumFromJsonOr(json, "language", settings.language);
    settings.systemLanguageCode = JsonReader::textOr(json, "systemLanguageCode");
    settings.systemCountryCode = JsonReader::textOr(json, "systemCountryCode");
    return settings;
}

Json AppSettingsModel::toJson() const {
    return Json{{"language", enumToJson(language)},
                {"systemLanguageCode", systemLanguageCode},
                {"systemCountryCode", systemCountryCode}};
}

}  // namespace zelmor
