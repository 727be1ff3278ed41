#pragma once

#include <cstddef>
#include <string>

#include "domain/format/formatting_locale.h"
#include "domain/format/number_symbols.h"

namespace zelmor {

// Fixed-decimal numbers for the hot paths (three texts per sample, up to a million samples).
// Writes exactly what IcuNumberFormatter::formatFixed writes, several times faster: ICU rounds
// the shortest round-trip decimal of the double half-even, and so do we, with the locale's
// grouping and symbols read from ICU once.
class FastNumberFormatter {
public:
    static constexpr int kMaxFractionDigits = 15;
    // write() may scribble this many bytes past the end of its text (it copies symbols with
    // fixed-size moves); a buffer needs the text's length plus this.
    static constexpr std::size_t kWriteSlack = SymbolText::kCapacity;

    // `value` with exactly `fractionDigits` decimals (clamped to 0..15), grouped. Returns the
    // text's length and writes the text only when it fits: capacity >= length + kWriteSlack.
    static std::size_t write(char* out, std::size_t capacity, double value, int fractionDigits,
                             const NumberSymbols& symbols);

    static void appendFixed(std::string& out, double value, int fractionDigits,
                            const NumberSymbols& symbols);
    static void appendFixed(std::string& out, double value, int fractionDigits,
                            FormattingLocaleId locale) {
        appendFixed(out, value, fractionDigits, NumberSymbols::forLocale(locale));
    }
    static std::string formatFixed(double value, int fractionDigits, FormattingLocaleId locale) {
        std::string out;
        appendFixed(out, value, fractionDigits, locale);
        return out;
    }
};

}  // namespace zelmor
