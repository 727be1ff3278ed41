#pragma once

#include <string>
#include <string_view>

#include "domain/format/formatting_locale.h"
#include "domain/format/number_symbols.h"

namespace zelmor {

// Numbers formatted by ICU itself. Too slow for the sample tables, but it is the reference that
// FastNumberFormatter must match character for character, and the source of each locale's symbols.
// ICU formatters are not shared between threads: every thread builds and keeps its own.
class IcuNumberFormatter {
public:
    // The locale's default decimal pattern ("#,##0.###" in our locales) with exactly
    // `fractionDigits` decimals (clamped to 0..15), ICU's half-even rounding.
    static std::string formatFixed(double value, int fractionDigits, FormattingLocaleId locale);
    // An explicit pattern such as "#,##0.00" with the locale's symbols.
    static std::string formatPattern(double value, std::string_view pattern,
                                     FormattingLocaleId locale);
    // The symbols, grouping and affixes of the locale's default decimal pattern.
    static NumberSymbols readSymbols(FormattingLocaleId locale);
};

}  // namespace zelmor
