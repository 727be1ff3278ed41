#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmor {

// The locales we carry number and date data for.
enum class FormattingLocaleId : std::uint8_t { ptBR, enUS, esES };

inline constexpr std::array<FormattingLocaleId, 3> kFormattingLocales{
    FormattingLocaleId::ptBR, FormattingLocaleId::enUS, FormattingLocaleId::esES};

// The locale of every number and date text. One process-wide current locale follows the
// language setting; a thread may override it for a stretch of work (the spreadsheet export
// always writes en_US whatever the screens show).
class FormattingLocale {
public:
    // Locale names as "pt_BR", "en_US", "es_ES". Other names are an ArgumentError.
    static void setCurrent(std::string_view localeName);
    static void setCurrent(FormattingLocaleId locale) noexcept;
    // The override of this thread when one is in force, else the process-wide locale
    // ("en_US" until something sets it).
    static std::string current();
    // The same as an id; a relaxed atomic load, cheap enough to ask once per formatted number.
    static FormattingLocaleId currentId() noexcept;
    static bool isSupported(std::string_view localeName);

    static std::string_view name(FormattingLocaleId locale) noexcept;
    static std::optional<FormattingLocaleId> find(std::string_view localeName) noexcept;

    // Overrides the locale of the calling thread while it lives. Create and destroy it on the
    // same thread; scopes nest.
    class Scope {
    public:
        explicit Scope(std::string_view localeName);
        explicit Scope(FormattingLocaleId locale) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        // The override this scope replaced, or -1 when the thread had none.
        int _previous;
    };
};

}  // namespace zelmor
