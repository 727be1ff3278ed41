/*
 * Formats doubles through ICU and extracts the symbols that FastNumberFormatter needs to reproduce
 * the same text. Default-pattern formats are built in two steps: the locale's pattern is read from
 * an ICU instance, then a new DecimalFormat is made from that pattern and the locale's symbols.
 * formatFixed and formatPattern keep their formatters in thread-local caches, while readSymbols
 * builds one and discards it. ICU failures during building surface as StateError.
 */
#include "domain/format/icu_number_formatter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "domain/format/fast_number_formatter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

constexpr int kFractionSlots = FastNumberFormatter::kMaxFractionDigits + 1;

// ICU warnings, such as falling back to default locale data, do not count as failures for
// U_FAILURE and pass through.
void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw StateError(std::string("ICU could not build ") + what + ": " + u_errorName(status));
    }
}

icu::Locale icuLocale(FormattingLocaleId locale) {
    // The name is a string_view, which does not promise a terminating NUL, hence the temporary
    // string for c_str().
    return icu::Locale(std::string(FormattingLocale::name(locale)).c_str());
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::unique_ptr<icu::DecimalFormat> patternFormat(const icu::UnicodeString& pattern,
                                                  FormattingLocaleId locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(icuLocale(locale), status);
    check(status, "decimal symbols");
    // DecimalFormat adopts the symbols, so ownership is released to it here and they must not be
    // freed separately.
    auto format = std::make_unique<icu::DecimalFormat>(pattern, symbols.release(), status);
    check(status, "a decimal format");
    return format;
}

icu::UnicodeString defaultDecimalPattern(FormattingLocaleId locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> instance(
        icu::NumberFormat::createInstance(icuLocale(locale), UNUM_DECIMAL, status));
    check(status, "the locale's number format");
    // createInstance promises only a NumberFormat, and toPattern exists on DecimalFormat, so the
    // concrete type is checked first. The pointer is borrowed; instance still owns the object.
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(instance.get());
    if (decimal == nullptr) {
        throw StateError("ICU gave no decimal format for " +
                         std::string(FormattingLocale::name(locale)));
    }
    icu::UnicodeString pattern;
    decimal->toPattern(pattern);
    return pattern;
}

// Both formatFixed and readSymbols start from this function, so the grouping and affixes handed to
// the fast formatter come from the same kind of format that writes the reference text.
std::unique_ptr<icu::DecimalFormat> defaultDecimalFormat(FormattingLocaleId locale) {
    return patternFormat(defaultDecimalPattern(locale), locale);
}

int clampFraction(int fractionDigits) {
    return std::clamp(fractionDigits, 0, FastNumberFormatter::kMaxFractionDigits);
}

}  // namespace

std::string IcuNumberFormatter::formatFixed(double value, int fractionDigits,
                                            FormattingLocaleId locale) {
    // Changing the fraction digits of a DecimalFormat rebuilds its internals, so every thread
    // keeps one ready formatter per locale and digit count.
    thread_local std::array<std::array<std::unique_ptr<icu::DecimalFormat>, kFractionSlots>,
                            kFormattingLocales.size()>
        cache;
    // Clamping also keeps the value a valid slot index: 20 becomes 15, the last of the 16 slots.
    const int digits = clampFraction(fractionDigits);
    auto& slot = cache[static_cast<std::size_t>(locale)][static_cast<std::size_t>(digits)];
    if (!slot) {
        // If building throws, the slot stays empty and the next call tries again.
        slot = defaultDecimalFormat(locale);
        // Equal minimum and maximum force the exact count: with 2 digits, 1.5 is padded to two
        // decimals and 1.256 is rounded to two.
        slot->setMinimumFractionDigits(digits);
        slot->setMaximumFractionDigits(digits);
    }
    icu::UnicodeString text;
    slot->format(value, text);
    return toUtf8(text);
}

std::string IcuNumberFormatter::formatPattern(double value, std::string_view pattern,
                                              FormattingLocaleId locale) {
    struct Entry {
        FormattingLocaleId locale;
        std::string pattern;
        std::unique_ptr<icu::DecimalFormat> format;
    };
    // One entry per distinct locale and pattern, kept until the thread ends and searched linearly,
    // which suits a small set of patterns.
    thread_local std::vector<Entry> cache;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Entry& entry) {
        return entry.locale == locale && entry.pattern == pattern;
    });
    if (it == cache.end()) {
        // Built before the entry is added, so a pattern ICU rejects throws without leaving a cache
        // entry behind.
        auto format = patternFormat(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                        pattern.data(), static_cast<int32_t>(pattern.size()))),
                                    locale);
        cache.push_back({locale, std::string(pattern), std::move(format)});
        // push_back invalidates the old end iterator and may move the storage, so the position is
        // taken afresh.
        it = std::prev(cache.end());
    }
    icu::UnicodeString text;
    it->format->format(value, text);
    return toUtf8(text);
}

NumberSymbols IcuNumberFormatter::readSymbols(FormattingLocaleId locale) {
    const auto format = defaultDecimalFormat(locale);
    // Points into format, which therefore has to outlive every use of the symbol lambda below.
    const icu::DecimalFormatSymbols* icuSymbols = format->getDecimalFormatSymbols();
    icu::UnicodeString affix;

    NumberSymbols symbols;
    auto symbol = [icuSymbols](icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
        return SymbolText::from(toUtf8(icuSymbols->getSymbol(which)));
    };
    symbols.decimalSeparator = symbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    symbols.groupingSeparator = symbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
    symbols.nan = symbol(icu::DecimalFormatSymbols::kNaNSymbol);
    symbols.infinity = symbol(icu::DecimalFormatSymbols::kInfinitySymbol);
    // Each getter overwrites affix and returns a reference to it, so the text is converted before
    // the next call reuses it.
    symbols.positivePrefix = SymbolText::from(toUtf8(format->getPositivePrefix(affix)));
    symbols.positiveSuffix = SymbolText::from(toUtf8(format->getPositiveSuffix(affix)));
    symbols.negativePrefix = SymbolText::from(toUtf8(format->getNegativePrefix(affix)));
    symbols.negativeSuffix = SymbolText::from(toUtf8(format->getNegativeSuffix(affix)));

    // ICU's grouper: a secondary size of 0 repeats the primary one, and a minimum below 1 (the
    // -1 that pattern-built formats report) groups from the first digit past the primary group.
    symbols.groupingUsed = format->isGroupingUsed() && format->getGroupingSize() > 0;
    symbols.primaryGrouping = format->getGroupingSize();
    const int secondary = format->getSecondaryGroupingSize();
    // Stays positive whenever groupingUsed is set, which FastNumberFormatter::write relies on when
    // it divides by it: sizes 3 and 0 give 3.
    symbols.secondaryGrouping = secondary > 0 ? secondary : symbols.primaryGrouping;
    // A reported -1 becomes 1, so with a primary size of 3 a four-digit whole part already gets a
    // separator, because 4 - 3 >= 1.
    symbols.minimumGrouping = std::max(1, format->getMinimumGroupingDigits());
    return symbols;
}

}  // namespace zelmor
