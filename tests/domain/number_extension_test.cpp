/*
 * Checks how numbers become text in the Brazilian, US and Spanish locales. A table case holds a
 * locale, a formatting function, a value and the exact text, and one parameterized body makes that
 * locale current and compares. The tables are grouped by decimal count and by unit suffix, while
 * plain tests cover metres and the limits on the digit count. The formatters take no locale
 * argument, so the scope object must be alive when they are called.
 */
#include "domain/format/number_extension.h"

#include <string>

#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"

namespace zelmor {
namespace {

using Locale = FormattingLocaleId;
namespace N = NumberExtension;

struct NumberCase {
    Locale locale;
    std::string (*format)(double);
    double value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase; a failing case then prints its locale, value and text.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << FormattingLocale::name(c.locale) << " " << c.value << " -> " << c.expected;
}

class NumberExtensionTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberExtensionTest, WritesTheLocaleText) {
    const NumberCase& c = GetParam();
    FormattingLocale::Scope scope(c.locale);
    EXPECT_EQ(c.format(c.value), c.expected);
}

// Ties go to the even digit and are judged on the decimal value as written: -0.125 gives -0.12,
// and 2.675 gives 2.68 although the nearest double lies slightly below 2.675.
INSTANTIATE_TEST_SUITE_P(
    TwoDecimals, NumberExtensionTest,
    ::testing::Values(NumberCase{Locale::ptBR, N::getTwoDecimals, 1234.567, "1.234,57"},
                      NumberCase{Locale::enUS, N::getTwoDecimals, 1234.567, "1,234.57"},
                      NumberCase{Locale::esES, N::getTwoDecimals, 1234.567, "1.234,57"},
                      NumberCase{Locale::ptBR, N::getTwoDecimals, 0, "0,00"},
                      NumberCase{Locale::enUS, N::getTwoDecimals, 1234567.891, "1,234,567.89"},
                      NumberCase{Locale::enUS, N::getTwoDecimals, -0.125, "-0.12"},
                      NumberCase{Locale::enUS, N::getTwoDecimals, 2.675, "2.68"}));

// Rounding comes before grouping: 9999.96 carries to 10000.0 and so gains a separator. The ties
// 0.25 and 0.35 go to the even digits 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    OneDecimal, NumberExtensionTest,
    ::testing::Values(NumberCase{Locale::ptBR, N::getOneDecimal, 21.04, "21,0"},
                      NumberCase{Locale::enUS, N::getOneDecimal, 21.04, "21.0"},
                      NumberCase{Locale::esES, N::getOneDecimal, 9999.96, "10.000,0"},
                      NumberCase{Locale::enUS, N::getOneDecimal, 0.25, "0.2"},
                      NumberCase{Locale::enUS, N::getOneDecimal, 0.35, "0.4"}));

// 1234.5 and 1235.5 round to the even neighbours 1234 and 1236. A negative value that rounds to
// zero keeps its sign, so -0.4 reads "-0".
INSTANTIATE_TEST_SUITE_P(
    NoDecimal, NumberExtensionTest,
    ::testing::Values(NumberCase{Locale::ptBR, N::getNoDecimal, 1234.5, "1.234"},
                      NumberCase{Locale::ptBR, N::getNoDecimal, 1235.5, "1.236"},
                      NumberCase{Locale::enUS, N::getNoDecimal, 999999.7, "1,000,000"},
                      NumberCase{Locale::esES, N::getNoDecimal, 1234, "1.234"},
                      NumberCase{Locale::enUS, N::getNoDecimal, 0.4, "0"},
                      NumberCase{Locale::enUS, N::getNoDecimal, -0.4, "-0"}));

// Unit suffixes after an ordinary blank (U+0020), unlike the value-with-unit texts.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, NumberExtensionTest,
    ::testing::Values(NumberCase{Locale::ptBR, N::getUnitPercentTwoDecimal, 12.5, "12,50 %"},
                      NumberCase{Locale::enUS, N::getUnitPercentTwoDecimal, 12.345, "12.34 %"},
                      NumberCase{Locale::esES, N::getUnitPercentTwoDecimal, 100, "100,00 %"},
                      NumberCase{Locale::ptBR, N::getUnitCelsius, 21.04, "21,0 \u00B0C"},
                      NumberCase{Locale::enUS, N::getUnitCelsius, -5.25, "-5.2 \u00B0C"},
                      NumberCase{Locale::esES, N::getUnitCelsius, 21.06, "21,1 \u00B0C"}));

// Metres are plain digits in every locale: no grouping, no locale minus.
TEST(NumberExtensionMeterTest, WritesPlainDigitsInEveryLocale) {
    const struct {
        std::int64_t value;
        const char* expected;
    } cases[]{{25, "25 m"}, {0, "0 m"}, {1234567, "1234567 m"}, {-3, "-3 m"}};
    for (Locale locale : kFormattingLocales) {
        FormattingLocale::Scope scope(locale);
        for (const auto& c : cases) {
            EXPECT_EQ(N::getUnitMeter(c.value), c.expected) << FormattingLocale::name(locale);
        }
    }
}

// The digit count is clamped to 0 through 15: asking for 20 gives the same text as 15, and -2
// drops the decimals, so 1234.5 becomes 1.234.
TEST(NumberExtensionFixedTest, TakesAnyDigitCountUpToFifteen) {
    FormattingLocale::Scope scope(Locale::ptBR);
    EXPECT_EQ(N::formatFixed(1234.5, 3), "1.234,500");
    EXPECT_EQ(N::formatFixed(0.1, 15), "0,100000000000000");
    EXPECT_EQ(N::formatFixed(0.1, 20), "0,100000000000000");
    EXPECT_EQ(N::formatFixed(1234.5, -2), "1.234");
}

}  // namespace
}  // namespace zelmor
