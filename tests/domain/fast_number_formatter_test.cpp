// Our number formatter must write exactly what ICU writes, for every locale, every digit count
// and every double; ICU is the reference.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/format/fast_number_formatter.h"
#include "domain/format/icu_number_formatter.h"
#include "domain/format/number_extension.h"

namespace zelmor {
namespace {

std::string describe(double value, int digits, FormattingLocaleId locale) {
    char text[96];
    std::snprintf(text, sizeof text, "%.17g (%a) with %d decimals in %s", value, value, digits,
                  std::string(FormattingLocale::name(locale)).c_str());
    return text;
}

// Counts the differences and shows the first few, so a broken rule does not flood the output.
class IcuComparison {
public:
    void compare(double value, int digits, FormattingLocaleId locale) {
        ++_compared;
        const std::string fast = FastNumberFormatter::formatFixed(value, digits, locale);
        const std::string icu = IcuNumberFormatter::formatFixed(value, digits, locale);
        if (fast != icu && ++_mismatches <= 10) {
            ADD_FAILURE() << describe(value, digits, locale) << ": ours \"" << fast << "\", ICU \""
                          << icu << "\"";
        }
    }
    int mismatches() const { return _mismatches; }
    int compared() const { return _compared; }

private:
    int _mismatches = 0;
    int _compared = 0;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kMinNormal = std::numeric_limits<double>::min();
const double kDenormal = std::numeric_limits<double>::denorm_min();

// Ties at every rounding position, values whose binary form sits on the other side of the
// decimal tie, carries through nines, signs, zeros and the ends of the double range.
const std::vector<double> kTrickyValues{
    0.0,
    -0.0,
    0.125,
    0.375,
    2.675,
    1.005,
    1.015,
    1.025,
    0.5,
    1.5,
    2.5,
    3.5,
    -0.5,
    -1.5,
    -2.5,
    0.05,
    0.15,
    0.25,
    0.35,
    0.45,
    0.0005,
    0.00015,
    0.00025,
    0.00005,
    -0.00005,
    -0.00004,
    -0.00015,
    1e-7,
    -1e-7,
    1e-5,
    5e-5,
    4.9999e-5,
    99999.4,
    99999.5,
    99999.6,
    999999.5,
    9.99995,
    9.99996,
    9.99994,
    9.9999,
    99.9995,
    999.995,
    9999.95,
    99999.95,
    0.99995,
    -9.99996,
    -12.5,
    -12.3456,
    1234.5678,
    1234.55,
    1234.45,
    12345.5,
    123456.5,
    1234567.5,
    1e3,
    1e4,
    1e5,
    1e6,
    1e15,
    1e16,
    1e17,
    1e20,
    1e21,
    1e22,
    1e300,
    -1e300,
    kMax,
    -kMax,
    kMinNormal,
    kDenormal,
    -kDenormal,
    0.1,
    0.2,
    0.3,
    0.7,
    1.1,
    2.2,
    3.3,
    1.0 / 3.0,
    2.0 / 3.0,
    123.456,
    4503599627370495.5,
    9007199254740993.0,
    0.30000000000000004,
    static_cast<double>(1.1f),
    static_cast<double>(0.3f),
    static_cast<double>(12345.678f),
    kNaN,
    -kNaN,
    kInf,
    -kInf,
};

TEST(FastNumberFormatterTest, MatchesIcuOnTrickyValues) {
    IcuComparison comparison;
    for (FormattingLocaleId locale : kFormattingLocales) {
        for (double value : kTrickyValues) {
            for (int digits = 0; digits <= FastNumberFormatter::kMaxFractionDigits; ++digits) {
                comparison.compare(value, digits, locale);
            }
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.compared();
}

// Digit counts outside 0..15 are clamped the same way on both sides.
TEST(FastNumberFormatterTest, ClampsFractionDigitsLikeTheReference) {
    IcuComparison comparison;
    for (int digits : {-3, -1, 16, 40}) {
        comparison.compare(1234.56789012345678, digits, FormattingLocaleId::ptBR);
    }
    EXPECT_EQ(comparison.mismatches(), 0);
    EXPECT_EQ(FastNumberFormatter::formatFixed(2.5, -1, FormattingLocaleId::enUS), "2");
}

// Random doubles of every magnitude we show, short decimals that hit ties often, single
// precision readings as the logs hold them, and raw bit patterns over the whole range.
TEST(FastNumberFormatterTest, MatchesIcuOnRandomDoubles) {
    std::mt19937_64 random(0x5eed2024);
    std::uniform_int_distribution<int> digitsOf(0, 4);
    std::uniform_int_distribution<int> exponentOf(-9, 13);
    std::uniform_real_distribution<double> mantissaOf(1.0, 10.0);
    std::uniform_int_distribution<std::int64_t> integerOf(0, 99'999'999);
    std::uniform_int_distribution<int> scaleOf(0, 8);
    std::uniform_int_distribution<int> kindOf(0, 3);
    std::uniform_int_distribution<std::uint64_t> bitsOf;

    IcuComparison comparison;
    constexpr int kPerLocale = 100'000;
    for (FormattingLocaleId locale : kFormattingLocales) {
        for (int i = 0; i < kPerLocale; ++i) {
            double value = 0.0;
            switch (kindOf(random)) {
                case 0:
                    value = mantissaOf(random) * std::pow(10.0, exponentOf(random));
                    break;
                case 1:
                    value =
                        static_cast<double>(integerOf(random)) / std::pow(10.0, scaleOf(random));
                    break;
                case 2:
                    value =
                        static_cast<float>(mantissaOf(random) * std::pow(10.0, exponentOf(random)));
                    break;
                default: {
                    const std::uint64_t bits = bitsOf(random);
                    std::memcpy(&value, &bits, sizeof value);
                    break;
                }
            }
            if (i % 2 == 1) {
                value = -value;
            }
            comparison.compare(value, digitsOf(random), locale);
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.compared();
}

// The fixed patterns of the number texts group and punctuate like the locale's decimal pattern,
// which is what lets them share our formatter.
struct PatternCase {
    const char* pattern;
    std::string (*format)(double);
};

TEST(FastNumberFormatterTest, NumberExtensionMatchesIcuPatterns) {
    const PatternCase cases[]{
        {"#,##0.00", NumberExtension::getTwoDecimals},
        {"#,##0.0", NumberExtension::getOneDecimal},
        {"#,##0", NumberExtension::getNoDecimal},
    };
    for (FormattingLocaleId locale : kFormattingLocales) {
        FormattingLocale::Scope scope(locale);
        for (const PatternCase& c : cases) {
            for (double value : kTrickyValues) {
                EXPECT_EQ(c.format(value),
                          IcuNumberFormatter::formatPattern(value, c.pattern, locale))
                    << describe(value, -1, locale) << ", pattern " << c.pattern;
            }
        }
    }
}

// What ICU itself answered on the open questions; the comparison above only proves equality,
// these pin the behaviour the screens rely on.
struct KnownIcuText {
    FormattingLocaleId locale;
    double value;
    int digits;
    const char* text;
};

TEST(FastNumberFormatterTest, WritesIcusTextsForTheOpenCases) {
    const KnownIcuText cases[]{
        {FormattingLocaleId::esES, 1234.0, 0, "1.234"},  // the pattern groups four digits
        {FormattingLocaleId::esES, 1234.5, 1, "1.234,5"},
        {FormattingLocaleId::ptBR, -0.0, 4, "-0,0000"},
        {FormattingLocaleId::ptBR, -0.00001, 4, "-0,0000"},  // rounds to zero, keeps its sign
        {FormattingLocaleId::enUS, -0.4, 0, "-0"},
        {FormattingLocaleId::ptBR, kNaN, 0, "NaN"},
        {FormattingLocaleId::ptBR, -kNaN, 0, "-NaN"},
        {FormattingLocaleId::ptBR, kInf, 2, "\u221E"},
        {FormattingLocaleId::esES, -kInf, 4, "-\u221E"},
        {FormattingLocaleId::enUS, 0.125, 2, "0.12"},
        {FormattingLocaleId::enUS, 2.675, 2, "2.68"},
        {FormattingLocaleId::enUS, 2.5, 0, "2"},
        {FormattingLocaleId::enUS, 99999.5, 0, "100,000"},
        {FormattingLocaleId::enUS, 1e20, 0, "100,000,000,000,000,000,000"},
    };
    for (const KnownIcuText& c : cases) {
        EXPECT_EQ(FastNumberFormatter::formatFixed(c.value, c.digits, c.locale), c.text)
            << describe(c.value, c.digits, c.locale);
    }
}

}  // namespace
}  // namespace zelmor
