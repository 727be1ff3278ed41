/*
 * Checks how the application settings are written to JSON and read back. The cases go from the
 * defaults through a round trip for each language to partial input, and end with input that has to
 * be refused with an ArgumentError.
 */
#include "domain/models/app_settings_model.h"

#include <string>

#include <gtest/gtest.h>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

TEST(AppSettingsModel, DefaultsToPortugueseWithEmptyCodes) {
    // Comparing the dumped text also fixes the order of the keys, which is not alphabetical:
    // systemLanguageCode comes before systemCountryCode.
    EXPECT_EQ(AppSettingsModel{}.toJson().dump(),
              R"({"language":"portuguese","systemLanguageCode":"","systemCountryCode":""})");
}

TEST(AppSettingsModel, EveryLanguageSurvivesItsJsonForm) {
    for (const auto& row : enumRows<LanguageEnum>()) {
        AppSettingsModel settings;
        settings.language = row.value;
        settings.systemLanguageCode = "pt";
        settings.systemCountryCode = "BR";
        const Json json = settings.toJson();
        // The language is stored under its row name, not as a number, so renaming a row would
        // change the stored form.
        EXPECT_EQ(json.at("language"), row.name);
        EXPECT_EQ(AppSettingsModel::fromJson(json), settings) << row.name;
    }
}

TEST(AppSettingsModel, ReadsMissingAndNullFieldsAsDefaults) {
    struct Case {
        const char* json;
        LanguageEnum language;
        const char* languageCode;
        const char* countryCode;
    };
    // A field that is absent or null falls back on its own and leaves the others as read. An
    // unknown key such as somethingNewer is ignored.
    const Case cases[] = {
        {R"({})", LanguageEnum::portuguese, "", ""},
        {R"({"language": null, "systemLanguageCode": null, "systemCountryCode": null})",
         LanguageEnum::portuguese, "", ""},
        {R"({"language": "spanish"})", LanguageEnum::spanish, "", ""},
        {R"({"systemLanguageCode": "es", "systemCountryCode": "AR"})", LanguageEnum::portuguese,
         "es", "AR"},
        {R"({"language": "english", "systemLanguageCode": "pt", "systemCountryCode": "BR",
             "somethingNewer": 1})",
         LanguageEnum::english, "pt", "BR"},
    };
    for (const auto& c : cases) {
        const AppSettingsModel settings = AppSettingsModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(settings.language, c.language) << c.json;
        EXPECT_EQ(settings.systemLanguageCode, c.languageCode) << c.json;
        EXPECT_EQ(settings.systemCountryCode, c.countryCode) << c.json;
    }
}

TEST(AppSettingsModel, RefusesWhatItCannotRead) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Names are matched with their case, so "English" is refused, and the number 1 is not taken as
    // a position in the enum.
    const Case cases[] = {
        {R"({"language": "french"})",
         "`french` is not one of the supported values: portuguese, english, spanish"},
        {R"({"language": "English"})",
         "`English` is not one of the supported values: portuguese, english, spanish"},
        {R"({"language": 1})",
         "`1` is not one of the supported values: portuguese, english, spanish"},
        {R"({"systemLanguageCode": 55})", "systemLanguageCode"},
        {R"(["portuguese"])", "must be a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            AppSettingsModel::fromJson(Json::parse(c.json));
            // Reached only when fromJson did not throw. The failure does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.json << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace zelmor
