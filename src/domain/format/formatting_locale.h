#pragma once

#include <string>
#include <string_view>

namespace zelmor {

// The locale of every number and date text. One process-wide current locale follows the
// language setting; a thread may override it for a stretch of work (the spreadsheet export
// always writes en_US whatever the screens show).
class FormattingLocale {
public:
    // Locale names as "pt_BR", "en_US", "es_ES". Other names are an ArgumentError.
    static void setCurrent(std::string_view localeName);
    // The override of this thread when one is in force, else the process-wide locale
    // ("en_US" until something sets it).
    static std::string current();
    static bool isSupported(std::string_view localeName);

    // Overrides the locale of the calling thread while it lives.
    class Scope {
    public:
        explicit Scope(std::string_view localeName);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string _previous;
        bool _hadPrevious;
    };
};

}  // namespace zelmor
