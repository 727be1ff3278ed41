/*
 * Resolves which locale number and date texts use, from two pieces of state: a process-wide atomic
 * and a per-thread override that wins while it is zero or above. Names enter through require(),
 * which throws for unknown ones, and the rest works on ids. Scope swaps the override in its
 * constructor and puts the old one back in its destructor.
 */
#include "domain/format/formatting_locale.h"

#include <atomic>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

// Indexed by the numeric value of FormattingLocaleId, so the order must match the enum: ptBR is 0
// and gives "pt_BR".
constexpr std::array<std::string_view, 3> kNames{"pt_BR", "en_US", "es_ES"};

// Readers on other threads only need to see some recent value, never a torn one; a text
// formatted a moment before a language switch is harmless, so relaxed ordering is enough.
std::atomic<FormattingLocaleId> gCurrent{FormattingLocaleId::enUS};
static_assert(std::atomic<FormattingLocaleId>::is_always_lock_free);

// -1: this thread follows the process-wide locale.
constinit thread_local int tOverride = -1;

FormattingLocaleId require(std::string_view localeName) {
    if (auto locale = FormattingLocale::find(localeName)) {
        return *locale;
    }
    throw ArgumentError("`" + std::string(localeName) +
                        "` is not a supported formatting locale: pt_BR, en_US, es_ES");
}

}  // namespace

void FormattingLocale::setCurrent(std::string_view localeName) {
    setCurrent(require(localeName));
}

void FormattingLocale::setCurrent(FormattingLocaleId locale) noexcept {
    gCurrent.store(locale, std::memory_order_relaxed);
}

std::string FormattingLocale::current() {
    return std::string(name(currentId()));
}

FormattingLocaleId FormattingLocale::currentId() noexcept {
    if (tOverride >= 0) {
        return static_cast<FormattingLocaleId>(tOverride);
    }
    return gCurrent.load(std::memory_order_relaxed);
}

bool FormattingLocale::isSupported(std::string_view localeName) {
    return find(localeName).has_value();
}

std::string_view FormattingLocale::name(FormattingLocaleId locale) noexcept {
    return kNames[static_cast<std::size_t>(locale)];
}

std::optional<FormattingLocaleId> FormattingLocale::find(std::string_view localeName) noexcept {
    for (FormattingLocaleId locale : kFormattingLocales) {
        if (name(locale) == localeName) {
            return locale;
        }
    }
    return std::nullopt;
}

// The name is resolved before the delegated constructor touches tOverride, so an unknown name
// throws and leaves the thread's locale as it was.
FormattingLocale::Scope::Scope(std::string_view localeName) : Scope(require(localeName)) {}

FormattingLocale::Scope::Scope(FormattingLocaleId locale) noexcept : _previous(tOverride) {
    tOverride = static_cast<int>(locale);
}

// Scopes must end in reverse order of creation, since each restores only the value it saw.
FormattingLocale::Scope::~Scope() {
    tOverride = _previous;
}

}  // namespace zelmor
