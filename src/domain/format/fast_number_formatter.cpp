#include "domain/format/fast_number_formatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zelmor {

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::array<std::uint64_t, FastNumberFormatter::kMaxFractionDigits + 1> kPowersOfTen{
    1ULL,
    10ULL,
    100ULL,
    1'000ULL,
    10'000ULL,
    100'000ULL,
    1'000'000ULL,
    10'000'000ULL,
    100'000'000ULL,
    1'000'000'000ULL,
    10'000'000'000ULL,
    100'000'000'000ULL,
    1'000'000'000'000ULL,
    10'000'000'000'000ULL,
    100'000'000'000'000ULL,
    1'000'000'000'000'000ULL,
};

// A non-negative decimal 0.d1d2d3... × 10^(exponent + 1) already rounded to its decimals: the
// first digit stands at 10^exponent. No digits means zero.
struct Decimal {
    char digits[32];
    int count = 0;
    int exponent = 0;
};

// ICU rounds the shortest decimal that reads back as the double, not the binary value: 2.675 is
// a little below 2.675 in binary, yet ICU writes 2.68 with two decimals. Rounding the exact
// binary value gives the same answer unless a tie point of the last decimal lies within half
// an ulp of the value, because the shortest decimal lies within half an ulp too. So: round the
// exact value in integers, and give up (false) near a tie or where an ulp reaches the last
// decimal, leaving those few values to the shortest-digits path.
bool roundExact(double magnitude, int decimals, Decimal& decimal) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int shift;  // magnitude == mantissa / 2^shift
    if (biasedExponent == 0) {
        shift = 1074;
    } else {
        mantissa |= std::uint64_t{1} << 52;
        shift = 1075 - biasedExponent;
    }
    decimal.count = 0;
    decimal.exponent = 0;
    if (mantissa == 0) {
        return true;
    }
    if (shift <= 0) {
        // Whole numbers from 2^52 on: ICU writes their shortest digits padded with zeros
        // (1e23 as 100000000000000000000000, not its exact 99999999999999991611392).
        return false;
    }
    const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
    // mantissa * scale < 2^103, so from shift 105 on the scaled value is below a quarter: zero,
    // and far from any tie.
    if (shift >= 105) {
        return true;
    }
    const UInt128 unit = UInt128{1} << shift;
    // An ulp of a whole unit of the last decimal or more always has a tie point within half an
    // ulp; bailing out early also keeps the whole part below 2^53.
    if (unit <= scale) {
        return false;
    }
    const UInt128 scaled = UInt128{mantissa} * scale;
    auto whole = static_cast<std::uint64_t>(scaled >> shift);
    const UInt128 rest = scaled & (unit - 1);
    const UInt128 half = unit >> 1;
    // |value - tie| > ulp / 2, in units of 2^-shift / scale: |2 rest - unit| > scale.
    const UInt128 gap = rest >= half ? rest - half : half - rest;
    if (2 * gap <= scale) {
        return false;
    }
    if (rest > half) {
        ++whole;
    }
    if (whole != 0) {
        const auto end =
            std::to_chars(decimal.digits, decimal.digits + sizeof decimal.digits, whole);
        decimal.count = static_cast<int>(end.ptr - decimal.digits);
        decimal.exponent = decimal.count - 1 - decimals;
    }
    return true;
}

// The shortest round-trip digits, rounded half-even at 10^-decimals.
void roundShortest(double magnitude, int decimals, Decimal& decimal) {
    char text[40];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    decimal.count = 0;
    const char* p = text;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            decimal.digits[decimal.count++] = *p;
        }
    }
    ++p;  // 'e'
    const bool negativeExponent = *p == '-';
    ++p;  // sign
    int exponent = 0;
    for (; p != result.ptr; ++p) {
        exponent = exponent * 10 + (*p - '0');
    }
    decimal.exponent = negativeExponent ? -exponent : exponent;
    while (decimal.count > 0 && decimal.digits[decimal.count - 1] == '0') {
        --decimal.count;
    }

    const int keep = decimal.exponent + decimals + 1;
    if (keep >= decimal.count) {
        return;
    }
    if (keep < 0) {
        decimal.count = 0;  // below half a unit of the last decimal
        return;
    }
    const char first = decimal.digits[keep];
    bool up;
    if (first != '5') {
        up = first > '5';
    } else if (keep + 1 < decimal.count) {
        up = true;  // the digits do not end in '0', so something non-zero follows the 5
    } else {
        up = keep > 0 && ((decimal.digits[keep - 1] - '0') & 1) != 0;
    }
    decimal.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && decimal.digits[i] == '9') {
            --i;
        }
        if (i < 0) {
            decimal.digits[0] = '1';
            decimal.count = 1;
            ++decimal.exponent;
        } else {
            ++decimal.digits[i];
            decimal.count = i + 1;
        }
    }
}

// One fixed-size move; the caller's buffer has kWriteSlack bytes of room behind the text.
char* put(char* out, const SymbolText& symbol) {
    std::memcpy(out, symbol.bytes.data(), SymbolText::kCapacity);
    return out + symbol.size;
}

}  // namespace

std::size_t FastNumberFormatter::write(char* out, std::size_t capacity, double value,
                                       int fractionDigits, const NumberSymbols& symbols) {
    const int decimals = std::clamp(fractionDigits, 0, kMaxFractionDigits);
    // ICU keeps the sign of negative zero and of negative values that round to zero ("-0,0000"),
    // so the sign comes from the bit, not from a comparison.
    const bool negative = std::signbit(value);
    const SymbolText& prefix = negative ? symbols.negativePrefix : symbols.positivePrefix;
    const SymbolText& suffix = negative ? symbols.negativeSuffix : symbols.positiveSuffix;

    if (!std::isfinite(value)) {
        // Values a log may hold but no instrument measures. We write what ICU writes: its NaN
        // or infinity symbol between the sign affixes, no decimals ("NaN", "-∞"). A NaN with
        // its sign bit set (the default NaN of x86 arithmetic is one) reads "-NaN" in ICU too.
        const SymbolText& body = std::isnan(value) ? symbols.nan : symbols.infinity;
        const std::size_t length = prefix.size + body.size + suffix.size;
        if (capacity >= length + kWriteSlack) {
            put(put(put(out, prefix), body), suffix);
        }
        return length;
    }

    Decimal decimal;
    const double absolute = std::fabs(value);
    if (!roundExact(absolute, decimals, decimal)) {
        roundShortest(absolute, decimals, decimal);
    }

    const int integerDigits =
        (decimal.count > 0 && decimal.exponent >= 0) ? decimal.exponent + 1 : 1;
    // ICU puts a separator to the right of the digit at 10^k when k >= primary and
    // (k - primary) is a multiple of the secondary size, once the number is long enough.
    int separators = 0;
    if (symbols.groupingUsed &&
        integerDigits - symbols.primaryGrouping >= symbols.minimumGrouping) {
        separators = (integerDigits - 1 - symbols.primaryGrouping) / symbols.secondaryGrouping + 1;
    }
    const std::size_t length =
        prefix.size + static_cast<std::size_t>(integerDigits) +
        static_cast<std::size_t>(separators) * symbols.groupingSeparator.size +
        (decimals > 0 ? symbols.decimalSeparator.size + static_cast<std::size_t>(decimals) : 0) +
        suffix.size;
    if (capacity < length + kWriteSlack) {
        return length;
    }

    char* p = put(out, prefix);
    auto digitAt = [&decimal](int magnitude) {
        const int index = decimal.exponent - magnitude;
        return (index >= 0 && index < decimal.count) ? decimal.digits[index] : '0';
    };
    int nextSeparator = separators > 0
                            ? symbols.primaryGrouping + (separators - 1) * symbols.secondaryGrouping
                            : -1;
    for (int magnitude = integerDigits - 1; magnitude >= 0; --magnitude) {
        *p++ = digitAt(magnitude);
        if (magnitude == nextSeparator) {
            p = put(p, symbols.groupingSeparator);
            nextSeparator -= symbols.secondaryGrouping;
            if (nextSeparator < symbols.primaryGrouping) {
                nextSeparator = -1;
            }
        }
    }
    if (decimals > 0) {
        p = put(p, symbols.decimalSeparator);
        for (int magnitude = -1; magnitude >= -decimals; --magnitude) {
            *p++ = digitAt(magnitude);
        }
    }
    put(p, suffix);
    return length;
}

void FastNumberFormatter::appendFixed(std::string& out, double value, int fractionDigits,
                                      const NumberSymbols& symbols) {
    char buffer[64];
    std::size_t length = write(buffer, sizeof buffer, value, fractionDigits, symbols);
    if (length + kWriteSlack <= sizeof buffer) {
        out.append(buffer, length);
        return;
    }
    // Only huge magnitudes (hundreds of digits at most) get here.
    const std::size_t start = out.size();
    out.resize(start + length + kWriteSlack);
    write(out.data() + start, length + kWriteSlack, value, fractionDigits, symbols);
    out.resize(start + length);
}

}  // namespace zelmor
