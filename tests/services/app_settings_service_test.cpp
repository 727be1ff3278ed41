/*
 * Runs the settings service over real box files in temporary folders and checks which language,
 * formatting locale and translation set come out of start-up. A case usually writes or omits a
 * stored record, lets one run call init(), and reads the box again after that run has closed it.
 * The language in force lives in process-wide statics, so it is checked apart from the model and
 * the file, and the fixture resets it around each test. The system locale is a callback that
 * counts its reads, which is how a repeated start-up step is noticed.
 */
#include "core/services/app_settings_service.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/i18n/translations.h"
#include "core/storage/local_storage_service.h"
#include "domain/format/formatting_locale.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

using SystemLocaleName = std::optional<std::string>;

// One run of the program on a documents folder: its own store, with the application box open as
// the first start-up step leaves it, and a settings service that sees `systemLocale` as the
// operating system's locale name. Ending the run closes the box, so a later run on the same
// folder reads what this one wrote to the file.
struct ProgramRun {
    // Members are initialised in the order they are declared, not in the order written here. The
    // callback handed to `settings` reads `systemLocale` and `systemLocaleReads`, which are
    // declared after it, so it may be called only once construction is past them. It captures
    // `this`, so a run must stay where it was built: a copied or moved run would still read the
    // old object.
    ProgramRun(const std::filesystem::path& folder, SystemLocaleName locale)
        : storage(folder),
          settings(storage,
                   [this] {
                       ++systemLocaleReads;
                       return systemLocale;
                   }),
          systemLocale(std::move(locale)) {
        // The box has to be open before a test calls settings.init(), which reads and writes it.
        storage.initApp();
    }

    // Declared before `settings` so that it is built first and destroyed last, as the service is
    // constructed from it.
    LocalStorageService storage;
    AppSettingsService settings;
    SystemLocaleName systemLocale;
    // Counts the calls of the callback, so a test can tell one start-up step from two even when
    // both would give the same language.
    int systemLocaleReads = 0;
};

// Goes through the model's own toJson(), so the same helper gives both the record to store
// beforehand and the record expected afterwards, without spelling out the key names.
Json settingsJson(LanguageEnum language, const char* languageCode, const char* countryCode) {
    AppSettingsModel settings;
    settings.language = language;
    settings.systemLanguageCode = languageCode;
    settings.systemCountryCode = countryCode;
    return settings.toJson();
}

// The language's formatting locale and translation set are the ones in force.
void expectApplied(LanguageEnum language, const std::string& label) {
    const LanguageRow& row = enumRow(language);
    EXPECT_EQ(FormattingLocale::current(), row.formattingLocale) << label;
    EXPECT_EQ(appLocaleCode(LocaleSettings::currentLocale()), row.appLocaleCode) << label;
    // The same text is expected whichever language is passed, so this line shows that translations
    // can be read but not which language is active; the two checks above do that.
    EXPECT_EQ(t().general.loading, "Carregando...") << label;
}

class AppSettingsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no case runs on an invalid
        // root folder.
        ASSERT_TRUE(_root.isValid());
        resetLocales();
    }
    // Leaves the process-wide locales at the fixture's values for whatever test runs next in the
    // same process.
    void TearDown() override { resetLocales(); }

    // A fresh documents folder for each case of a table.
    std::filesystem::path newFolder() {
        // The counter names the folders "0", "1", "2" and so on, so the cases of one table never
        // share a box file.
        std::filesystem::path folder =
            std::filesystem::path(_root.path().toStdString()) / std::to_string(_folders++);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // What the application box holds, read by a run of its own after the others have ended.
    static Json stored(const std::filesystem::path& folder) {
        LocalStorageService storage(folder);
        storage.initApp();
        return storage.getMapApp();
    }

    // Prepares the record a later run will find. The local store is destroyed on return, so call
    // this before the ProgramRun on that folder is built.
    static void store(const std::filesystem::path& folder, const Json& map) {
        LocalStorageService storage(folder);
        storage.initApp();
        storage.insertMapApp(map);
    }

private:
    static void resetLocales() {
        FormattingLocale::setCurrent("en_US");
        LocaleSettings::setLocale(kBaseAppLocale);
    }

    QTemporaryDir _root;
    int _folders = 0;
};

TEST_F(AppSettingsServiceTest, FirstRunTakesTheLanguageFromTheSystemLocale) {
    struct Case {
        SystemLocaleName systemLocale;
        LanguageEnum language;
        const char* languageCode;
        const char* countryCode;
    };
    // The name splits at the underscore, and the encoding and modifier are dropped:
    // "es_MX.UTF-8@currency" gives "es" and "MX". "C" has no underscore, so it is the whole
    // language code and the country is empty. An unsupported language such as "de" falls back to
    // English but keeps its own codes, while a system without a locale name gets Portuguese.
    const Case cases[] = {
        {"es_AR", LanguageEnum::spanish, "es", "AR"},
        {"de_DE", LanguageEnum::english, "de", "DE"},
        {"pt_BR.UTF-8", LanguageEnum::portuguese, "pt", "BR"},
        {"es_MX.UTF-8@currency", LanguageEnum::spanish, "es", "MX"},
        {"C", LanguageEnum::english, "C", ""},
        {std::nullopt, LanguageEnum::portuguese, "", ""},
    };
    for (const auto& c : cases) {
        const std::string label = c.systemLocale.value_or("(no locale)");
        const std::filesystem::path folder = newFolder();
        {
            ProgramRun run(folder, c.systemLocale);
            run.settings.init();
            EXPECT_EQ(run.settings.appSettings().language, c.language) << label;
            EXPECT_EQ(run.settings.appSettings().systemLanguageCode, c.languageCode) << label;
            EXPECT_EQ(run.settings.appSettings().systemCountryCode, c.countryCode) << label;
            expectApplied(c.language, label);
        }
        EXPECT_EQ(stored(folder), settingsJson(c.language, c.languageCode, c.countryCode)) << label;
    }
}

// The stored country stays "AR", yet the formats come from the language's row, which has one
// formatting locale for all of Spanish.
TEST_F(AppSettingsServiceTest, FirstRunOnSpanishArgentinaFormatsWithSpain) {
    ProgramRun run(newFolder(), "es_AR");
    run.settings.init();
    EXPECT_EQ(run.settings.appSettings().language, LanguageEnum::spanish);
    EXPECT_EQ(FormattingLocale::current(), "es_ES");
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::es);
}

// The language chosen once stays across runs; the system codes follow the system of each run.
TEST_F(AppSettingsServiceTest, StoredLanguageOutlivesAChangeOfSystemLocale) {
    struct Case {
        const char* label;
        Json storedBefore;
        SystemLocaleName systemLocale;
        LanguageEnum language;
        const char* languageCode;
        const char* countryCode;
    };
    // The stored codes differ from those of the system in these cases, so the final record shows
    // where each part came from. In the first, English with "de" and "DE" is opened on "pt_BR" and
    // must end as English with "pt" and "BR".
    const Case cases[] = {
        {"english on pt_BR", settingsJson(LanguageEnum::english, "de", "DE"), "pt_BR",
         LanguageEnum::english, "pt", "BR"},
        {"spanish on de_DE", settingsJson(LanguageEnum::spanish, "es", "AR"), "de_DE.UTF-8",
         LanguageEnum::spanish, "de", "DE"},
        {"portuguese on a system without locale",
         settingsJson(LanguageEnum::portuguese, "pt", "BR"), std::nullopt, LanguageEnum::portuguese,
         "", ""},
        // A stored record without a language is Portuguese; the system is not asked again.
        {"no language on es_AR", Json{{"systemLanguageCode", "pt"}}, "es_AR",
         LanguageEnum::portuguese, "es", "AR"},
        {"null language on en_US", Json{{"language", nullptr}}, "en_US", LanguageEnum::portuguese,
         "en", "US"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path folder = newFolder();
        store(folder, c.storedBefore);
        {
            ProgramRun run(folder, c.systemLocale);
            run.settings.init();
            EXPECT_EQ(run.settings.appSettings().language, c.language) << c.label;
            expectApplied(c.language, c.label);
        }
        EXPECT_EQ(stored(folder), settingsJson(c.language, c.languageCode, c.countryCode))
            << c.label;
    }
}

TEST_F(AppSettingsServiceTest, SecondRunKeepsTheLanguageOfTheFirst) {
    const std::filesystem::path folder = newFolder();
    {
        ProgramRun first(folder, "es_AR.UTF-8");
        first.settings.init();
    }
    // Wipes what the first run applied. Without this, the check on the second run would pass on
    // leftovers even if its init() applied nothing.
    LocaleSettings::setLocale(kBaseAppLocale);
    FormattingLocale::setCurrent("en_US");
    {
        ProgramRun second(folder, "pt_BR.UTF-8");
        second.settings.init();
        EXPECT_EQ(second.settings.appSettings().language, LanguageEnum::spanish);
        expectApplied(LanguageEnum::spanish, "second run");
    }
    // The language is from the first run and the codes are from the second, so the record mixes
    // both.
    EXPECT_EQ(stored(folder), settingsJson(LanguageEnum::spanish, "pt", "BR"));
}

TEST_F(AppSettingsServiceTest, UnknownStoredLanguageEndsTheStartUpStep) {
    const std::filesystem::path folder = newFolder();
    const Json french = {
        {"language", "french"}, {"systemLanguageCode", "fr"}, {"systemCountryCode", "FR"}};
    store(folder, french);
    // Differs from the fixture's "en_US" and from the "es_ES" that the system locale would lead
    // to, so falling back to Spanish would show.
    FormattingLocale::setCurrent("pt_BR");
    {
        ProgramRun run(folder, "es_AR");
        EXPECT_THROW(run.settings.init(), ArgumentError);
        // Nothing was applied or written over.
        EXPECT_EQ(FormattingLocale::current(), "pt_BR");
        EXPECT_EQ(LocaleSettings::currentLocale(), kBaseAppLocale);
        // The step is over: calling it again does not try a second time.
        EXPECT_NO_THROW(run.settings.init());
        EXPECT_EQ(run.systemLocaleReads, 1);
    }
    // The unreadable choice stays in the file exactly as it was, codes included: neither the
    // failed call nor the end of the run replaces it.
    EXPECT_EQ(stored(folder), french);
}

TEST_F(AppSettingsServiceTest, InitRunsOnce) {
    ProgramRun run(newFolder(), "es_AR");
    run.settings.init();
    run.settings.setLanguage(LanguageEnum::english);
    run.settings.init();
    // The language alone could not reveal a second pass, because setLanguage() has already stored
    // English and a second pass would read it back. The count of locale reads can.
    EXPECT_EQ(run.systemLocaleReads, 1);
    EXPECT_EQ(run.settings.appSettings().language, LanguageEnum::english);
    expectApplied(LanguageEnum::english, "after a second init");
}

TEST_F(AppSettingsServiceTest, SetLanguageAppliesAndStoresEveryLanguage) {
    // One folder serves all the languages, so from the second round on init() finds the language
    // saved by the round before and setLanguage() has to replace it.
    const std::filesystem::path folder = newFolder();
    for (const auto& row : enumRows<LanguageEnum>()) {
        {
            ProgramRun run(folder, "de_DE");
            run.settings.init();
            run.settings.setLanguage(row.value);
            EXPECT_EQ(run.settings.appSettings().language, row.value);
            expectApplied(row.value, std::string(row.name));
        }
        EXPECT_EQ(stored(folder), settingsJson(row.value, "de", "DE")) << row.name;
    }
}

}  // namespace
}  // namespace zelmor
