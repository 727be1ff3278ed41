#pragma once

#include <functional>
#include <optional>
#include <string>

#include "domain/enums/language_enum.h"
#include "domain/models/app_settings_model.h"

namespace zelmor {

class LocalStorageService;

// Loads the settings record at start, or creates it from the system's locale on the first run,
// applies its language (translation set and formatting locale) and keeps it in the application
// box. The language chosen on the first run stays across runs even when the system's locale
// changes; the system's codes are refreshed on every start. Used from the user-interface thread.
class AppSettingsService {
public:
    // Gives the operating system's locale name, or none when it has none.
    using SystemLocaleName = std::function<std::optional<std::string>()>;

    // The process-wide instance over LocalStorageService::instance() and the environment's
    // locale. Created on first use and never destroyed.
    static AppSettingsService& instance();

    // A service over another store; tests give their own store and locale name.
    explicit AppSettingsService(LocalStorageService& storage,
                                SystemLocaleName systemLocaleName = {});

    AppSettingsService(const AppSettingsService&) = delete;
    AppSettingsService& operator=(const AppSettingsService&) = delete;

    // Loads or creates the record and applies its language. Runs once: the started flag is set
    // before the work begins, so a second call returns at once, even after a failure. The
    // application box must be open. A stored language that is not one of ours is an
    // ArgumentError, which ends this start-up step.
    void init();

    // Makes `language` the application language: formatting locale, translation set, and the
    // stored record.
    void setLanguage(LanguageEnum language);

    const AppSettingsModel& appSettings() const { return _appSettings; }

private:
    void _load();
    void _handleLoadedSettings();
    void _changeLanguage(LanguageEnum language);
    void _updateSystemPlatformSettings(const std::optional<std::string>& localeName);
    void _save();

    LocalStorageService& _storage;
    SystemLocaleName _systemLocaleName;
    AppSettingsModel _appSettings;
    bool _started = false;
};

}  // namespace zelmor
