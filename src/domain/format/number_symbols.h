#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/format/formatting_locale.h"

namespace zelmor {

// A symbol or affix of at most eight UTF-8 bytes, zero-padded, so that the number formatter
// copies it with one fixed-size move however long it is.
struct SymbolText {
    static constexpr std::size_t kCapacity = 8;

    std::array<char, kCapacity> bytes{};
    std::uint8_t size = 0;

    // Longer texts are a StateError: no locale we carry has one.
    static SymbolText from(std::string_view text);
    std::string_view view() const { return {bytes.data(), size}; }
};

// What one locale's decimal pattern writes around and between the digits. Read from ICU once per
// locale, so that our own formatter writes the very texts ICU writes without asking ICU per number.
struct NumberSymbols {
    SymbolText decimalSeparator;
    SymbolText groupingSeparator;
    SymbolText positivePrefix;
    SymbolText positiveSuffix;
    SymbolText negativePrefix;
    SymbolText negativeSuffix;
    SymbolText nan;
    SymbolText infinity;
    bool groupingUsed = true;
    // Integer digits in the group next to the decimal separator, and in every group after it.
    int primaryGrouping = 3;
    int secondaryGrouping = 3;
    // Grouping starts only when the integer part has at least this many digits more than the
    // primary group (1: 1.234; 2 would keep 1234 together but write 12.345).
    int minimumGrouping = 1;

    // The symbols of `locale`'s default decimal pattern; built on first use, then shared and
    // never changed, so any thread may read them.
    static const NumberSymbols& forLocale(FormattingLocaleId locale);
};

}  // namespace zelmor
