/*
 * Restores the settings record at start, makes its language current for formatting, Qt's texts and
 * the application's translations, and writes the record back. init() passes the loaded language
 * through setLanguage(), the same path a later change takes. It has to run before any other
 * setLanguage() call, because that saves the whole in-memory record, loaded or not.
 */
#include "core/services/app_settings_service.h"

#include <QLoggingCategory>

#include "core/helpers/system_locale.h"
#include "core/i18n/qt_translations.h"
#include "core/i18n/translations.h"
#include "core/storage/local_storage_service.h"
#include "domain/format/formatting_locale.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "zelmor.settings")

}  // namespace

AppSettingsService& AppSettingsService::instance() {
    static AppSettingsService* service = new AppSettingsService(LocalStorageService::instance());
    return *service;
}

AppSettingsService::AppSettingsService(LocalStorageService& storage,
                                       SystemLocaleName systemLocaleName)
    : _storage(storage), _systemLocaleName(std::move(systemLocaleName)) {
    // Calling an empty std::function throws std::bad_function_call, so _load() relies on this
    // default.
    if (!_systemLocaleName) {
        _systemLocaleName = [] { return SystemLocale::name(); };
    }
}

void AppSettingsService::init() {
    if (_started) {
        return;
    }
    _started = true;
    _load();
    _handleLoadedSettings();
}

void AppSettingsService::setLanguage(LanguageEnum language) {
    _appSettings.language = language;
    // Applied before saving: if this throws, this call stores nothing, though the in-memory record
    // already holds the new language.
    _changeLanguage(language);
    _save();
}

void AppSettingsService::_load() {
    const Json stored = _storage.getMapApp();
    const std::optional<std::string> localeName = _systemLocaleName();
    if (stored.empty()) {
        // First run: the system's locale picks the language once, and it sticks from then on.
        _appSettings.language = languageFromLocaleName(localeName);
        qCInfo(lcSettings) << "No settings stored; language"
                           << std::string(enumName(_appSettings.language)).c_str()
                           << "from the system locale" << localeName.value_or("(none)").c_str();
    } else {
        // If this throws, _save() below is not reached and the stored record stays as it was.
        _appSettings = AppSettingsModel::fromJson(stored);
    }
    // Must follow both branches: fromJson() replaces the whole record, so codes set earlier would
    // be lost.
    _updateSystemPlatformSettings(localeName);
    _save();
}

void AppSettingsService::_handleLoadedSettings() {
    setLanguage(_appSettings.language);
}

// One table row supplies both codes, one for formatting and Qt's texts, the other for the
// translation set. The first two are already switched when an unknown translation code throws.
void AppSettingsService::_changeLanguage(LanguageEnum language) {
    const LanguageRow& row = enumRow(language);
    FormattingLocale::setCurrent(row.formattingLocale);
    QtTranslations::use(row.formattingLocale);
    const std::optional<AppLocale> locale = appLocaleFromCode(row.appLocaleCode);
    if (!locale) {
        // Only a language table out of step with translations.json gets here.
        throw StateError("The language " + std::string(row.name) +
                         " names no translation set: " + std::string(row.appLocaleCode));
    }
    LocaleSettings::setLocale(*locale);
}

void AppSettingsService::_updateSystemPlatformSettings(
    const std::optional<std::string>& localeName) {
    // A system without any locale name records empty codes, like a record that never saw one.
    SystemLocale::Codes codes =
        localeName ? SystemLocale::codesOf(*localeName) : SystemLocale::Codes{};
    _appSettings.systemLanguageCode = std::move(codes.languageCode);
    _appSettings.systemCountryCode = std::move(codes.countryCode);
}

void AppSettingsService::_save() {
    _storage.insertMapApp(_appSettings.toJson());
}

}  // namespace zelmor
