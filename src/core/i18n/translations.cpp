/*
 * Holds the chosen locale in one process-wide atomic. t() reads it on each call, so a reference
 * held across setLocale stays with the earlier set. Path lookups scan a set in order and return
 * the first match's text as a new string.
 */
#include "core/i18n/translations.h"

#include <atomic>
#include <cstddef>

namespace zelmor {

namespace {

// A text read just before a language switch is harmless, so readers need no ordering beyond
// seeing a whole value.
std::atomic<AppLocale> gCurrentLocale{kBaseAppLocale};
static_assert(std::atomic<AppLocale>::is_always_lock_free);

const TranslationEntry* findEntry(const Translations& set, std::string_view path) {
    for (const TranslationEntry& entry : set.entries) {
        if (entry.path == path) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> Translations::lookup(std::string_view path) const {
    const TranslationEntry* entry = findEntry(*this, path);
    if (entry == nullptr || entry->pattern.takesValue()) {
        return std::nullopt;
    }
    // Needs an entry with at least one part: takesValue() is false for zero parts too, and front()
    // requires one.
    return std::string(entry->pattern.parts().front());
}

std::optional<std::string> Translations::lookup(std::string_view path,
                                                const TranslationArg& value) const {
    const TranslationEntry* entry = findEntry(*this, path);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // Unlike the lookup without a value, this accepts a plain text: its single part comes back,
    // the value unused.
    return entry->pattern(value);
}

std::string_view appLocaleCode(AppLocale locale) noexcept {
    // The enum's value is the index, so the code table must follow the enum's order and cover it.
    return kAppLocaleCodes[static_cast<std::size_t>(locale)];
}

std::optional<AppLocale> appLocaleFromCode(std::string_view code) noexcept {
    for (AppLocale locale : kAppLocales) {
        if (appLocaleCode(locale) == code) {
            return locale;
        }
    }
    return std::nullopt;
}

void LocaleSettings::setLocale(AppLocale locale) noexcept {
    gCurrentLocale.store(locale, std::memory_order_relaxed);
}

AppLocale LocaleSettings::currentLocale() noexcept {
    return gCurrentLocale.load(std::memory_order_relaxed);
}

const Translations& t() noexcept {
    return translationsOf(LocaleSettings::currentLocale());
}

}  // namespace zelmor
