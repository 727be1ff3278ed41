#include "domain/format/number_symbols.h"

#include <algorithm>
#include <string>

#include "domain/format/icu_number_formatter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

SymbolText SymbolText::from(std::string_view text) {
    if (text.size() > kCapacity) {
        throw StateError("number symbol \"" + std::string(text) + "\" is longer than " +
                         std::to_string(kCapacity) + " bytes");
    }
    SymbolText symbol;
    std::copy(text.begin(), text.end(), symbol.bytes.begin());
    symbol.size = static_cast<std::uint8_t>(text.size());
    return symbol;
}

const NumberSymbols& NumberSymbols::forLocale(FormattingLocaleId locale) {
    // Built once for all locales, under the thread-safe initialisation of a local static; after
    // that every read is a plain array lookup.
    static const std::array<NumberSymbols, kFormattingLocales.size()> table = [] {
        std::array<NumberSymbols, kFormattingLocales.size()> symbols;
        for (FormattingLocaleId id : kFormattingLocales) {
            symbols[static_cast<std::size_t>(id)] = IcuNumberFormatter::readSymbols(id);
        }
        return symbols;
    }();
    return table[static_cast<std::size_t>(locale)];
}

}  // namespace zelmor
