/*
 * Checks the text that values with scales and units turn into, in the ptBR, enUS and esES locales.
 * The cases sit in tables, and each FormatCase carries a closure, so a single test body can
 * exercise several formatting functions: it sets the locale, runs the closure and compares the
 * result. Two instantiations feed that body, one for precision that follows the size of the value
 * and one for fixed decimals. A second fixture checks the digit rule itself,
 * decimalsForTotalDigits, without setting a locale.
 */
#include "domain/format/unit_format_helper.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"

namespace zelmor {
namespace {

// U+202F NARROW NO-BREAK SPACE between every number and its unit.
#define NNBSP "\u202F"

using Locale = FormattingLocaleId;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The call is stored rather than its result, because the table is built before a test body has set
// the locale. Calling the formatter while filling the table would run it under whatever locale was
// current then.
struct FormatCase {
    Locale locale;
    std::function<std::string()> format;
    // Holds the complete text, separator included, even where no unit follows it.
    const char* expected;
    // Only PrintTo reads this; it tells cases apart in the test output and plays no part in the
    // comparison.
    const char* what;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. Without it a failing case would be shown as raw bytes, since a std::function has no
// printed form.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << FormattingLocale::name(c.locale) << ": " << c.what;
}

class UnitFormatHelperTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(UnitFormatHelperTest, WritesTheLocaleText) {
    const FormatCase& c = GetParam();
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the closure runs on the next one.
    FormattingLocale::Scope scope(c.locale);
    EXPECT_EQ(c.format(), c.expected);
}

using U = UnitFormatHelper;
using S = UnitScaleEnum;
using E = UnitEnum;

// The number of decimals follows from the whole digits before rounding, and rounding does not
// change it afterwards. 9.99996 has one whole digit, so it gets four decimals and comes out as
// 10,0000 with six digits in all. With a scale the division comes first: 1234567 in kilo is
// 1234.567, four whole digits leave one decimal, and the text is 1.234,6.
INSTANTIATE_TEST_SUITE_P(
    Format, UnitFormatHelperTest,
    ::testing::Values(
        // Zero always keeps four decimals, whatever the scale.
        FormatCase{Locale::ptBR, [] { return U::formatResistance(0); }, "0,0000" NNBSP "\u03A9",
                   "resistance 0"},
        FormatCase{Locale::ptBR, [] { return U::format(0, S::kilo, E::ohms); },
                   "0,0000" NNBSP "k\u03A9", "0 in kilo-ohms"},
        FormatCase{Locale::enUS, [] { return U::format(0, S::mega); }, "0.0000" NNBSP "M",
                   "0 in mega, no unit"},
        FormatCase{Locale::ptBR, [] { return U::format(-0.0); }, "-0,0000" NNBSP,
                   "negative zero keeps ICU's sign"},
        // About five significant digits, counted on the whole part.
        FormatCase{Locale::ptBR, [] { return U::formatResistance(1234.5678); },
                   "1.234,6" NNBSP "\u03A9", "resistance 1234.5678"},
        FormatCase{Locale::enUS, [] { return U::formatResistance(1234.5678); },
                   "1,234.6" NNBSP "\u03A9", "resistance 1234.5678"},
        FormatCase{Locale::esES, [] { return U::formatResistance(1234.5678); },
                   "1.234,6" NNBSP "\u03A9", "resistance 1234.5678, four digits grouped"},
        FormatCase{Locale::ptBR, [] { return U::formatCurrent(0.0123); }, "0,0123" NNBSP "A",
                   "current 0.0123"},
        FormatCase{Locale::enUS, [] { return U::formatCapacitance(47.25); }, "47.250" NNBSP "F",
                   "capacitance 47.25"},
        FormatCase{Locale::esES, [] { return U::format(123.456, S::one, E::volt); },
                   "123,46" NNBSP "V", "123.456 volts"},
        // Negative values count the digits of their magnitude; ASCII hyphen as minus.
        FormatCase{Locale::ptBR, [] { return U::format(-12.5); }, "-12,500" NNBSP,
                   "-12.5, ends in a lone separator"},
        FormatCase{Locale::enUS, [] { return U::format(-12.5); }, "-12.500" NNBSP, "-12.5"},
        // Digits are counted before rounding.
        FormatCase{Locale::ptBR, [] { return U::format(99999.4); }, "99.999" NNBSP, "99999.4"},
        FormatCase{Locale::esES, [] { return U::format(99999.4); }, "99.999" NNBSP, "99999.4"},
        FormatCase{Locale::enUS, [] { return U::format(99999.4); }, "99,999" NNBSP, "99999.4"},
        FormatCase{Locale::ptBR, [] { return U::format(9.99996); }, "10,0000" NNBSP, "9.99996"},
        FormatCase{Locale::ptBR, [] { return U::format(999.996); }, "1.000,00" NNBSP, "999.996"},
        // Ties go to the even neighbour of the shortest decimal form.
        FormatCase{Locale::enUS, [] { return U::format(99999.5); }, "100,000" NNBSP,
                   "99999.5 rounds up to even"},
        FormatCase{Locale::enUS, [] { return U::format(12344.5); }, "12,344" NNBSP,
                   "12344.5 rounds down to even"},
        FormatCase{Locale::enUS, [] { return U::format(0.00005); }, "0.0000" NNBSP,
                   "0.00005 rounds down to even"},
        FormatCase{Locale::enUS, [] { return U::format(0.00015); }, "0.0002" NNBSP,
                   "0.00015 rounds up to even"},
        FormatCase{Locale::ptBR, [] { return U::format(-0.00001); }, "-0,0000" NNBSP,
                   "a negative value rounding to zero keeps its sign"},
        // Scales divide first, then count digits; prefixes and symbols follow the separator.
        FormatCase{Locale::ptBR, [] { return U::format(1234567.0, S::kilo, E::ohms); },
                   "1.234,6" NNBSP "k\u03A9", "1234567 ohms in kilo"},
        FormatCase{Locale::ptBR, [] { return U::format(2.5e9, S::giga, E::ohms); },
                   "2,5000" NNBSP "G\u03A9", "2.5e9 ohms in giga"},
        FormatCase{Locale::enUS, [] { return U::format(7.5e13, S::tera, E::ohms); },
                   "75.000" NNBSP "T\u03A9", "7.5e13 ohms in tera"},
        FormatCase{Locale::ptBR, [] { return U::format(0.0123, S::milli, E::amps); },
                   "12,300" NNBSP "mA", "0.0123 A in milli"},
        FormatCase{Locale::ptBR, [] { return U::format(0.0000123, S::micro, E::amps); },
                   "12,300" NNBSP "\u00B5A", "micro sign, not mu"},
        FormatCase{Locale::esES, [] { return U::format(4.7e-9, S::nano, E::capacitance); },
                   "4,7000" NNBSP "nF", "4.7 nF"},
        FormatCase{Locale::enUS, [] { return U::format(1.5e7, S::one, E::ohms); },
                   "15,000,000" NNBSP "\u03A9", "no decimals from five whole digits on"},
        // Values no instrument measures but a log may hold.
        FormatCase{Locale::ptBR, [] { return U::formatResistance(kNaN); }, "NaN" NNBSP "\u03A9",
                   "NaN"},
        FormatCase{Locale::ptBR, [] { return U::formatResistance(kInf); }, "\u221E" NNBSP "\u03A9",
                   "infinity"},
        FormatCase{Locale::enUS, [] { return U::format(-kInf, S::kilo, E::ohms); },
                   "-\u221E" NNBSP "k\u03A9", "minus infinity"}));

INSTANTIATE_TEST_SUITE_P(
    FixedDecimals, UnitFormatHelperTest,
    ::testing::Values(
        // formatUnit takes kilo-ohms as they are: four decimals, no division.
        FormatCase{Locale::ptBR, [] { return U::formatUnit(12.34567); }, "12,3457" NNBSP "k\u03A9",
                   "formatUnit 12.34567"},
        FormatCase{Locale::enUS, [] { return U::formatUnit(0); }, "0.0000" NNBSP "k\u03A9",
                   "formatUnit 0"},
        FormatCase{Locale::esES, [] { return U::formatUnit(1234.5); }, "1.234,5000" NNBSP "k\u03A9",
                   "formatUnit 1234.5"},
        FormatCase{Locale::ptBR, [] { return U::formatUnit(-0.00005); }, "-0,0000" NNBSP "k\u03A9",
                   "formatUnit tie to zero"},
        // Axis labels: the value is already in its scale, two decimals.
        FormatCase{Locale::ptBR, [] { return U::getScaleAndUnitFromValue(1500, S::kilo, E::ohms); },
                   "1.500,00" NNBSP "k\u03A9", "axis 1500 kilo-ohms"},
        FormatCase{Locale::enUS,
                   [] { return U::getScaleAndUnitFromValue(0.125, S::milli, E::amps); },
                   "0.12" NNBSP "mA", "axis 0.125 mA, tie to even"},
        FormatCase{Locale::esES, [] { return U::getScaleAndUnitFromValue(2, S::micro, E::amps); },
                   "2,00" NNBSP "\u00B5A", "axis 2 microamps"},
        FormatCase{Locale::enUS,
                   [] { return U::getScaleAndUnitFromValue(-3.14159, S::one, E::volt); },
                   "-3.14" NNBSP "V", "axis -3.14159 V"}));

struct DigitsCase {
    double x;
    // Runs from 4 down to 0, losing one for each further whole digit.
    int decimals;
};

// A fixture of its own, because the parameter type belongs to the fixture and these cases need
// neither a closure nor a locale.
class DecimalsForTotalDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DecimalsForTotalDigitsTest, KeepsAboutFiveSignificantDigits) {
    // DigitsCase has no printer, so the value is streamed here; the assertion alone would show
    // just the two decimal counts.
    EXPECT_EQ(UnitFormatHelper::decimalsForTotalDigits(GetParam().x), GetParam().decimals)
        << GetParam().x;
}

// Pairs sit on both sides of each power of ten where the result changes: 99.999 still has two
// whole digits and gets 3, while 100.0 gets 2. The sign is ignored, so -9999.99 gets 1 like any
// magnitude from 1000 up to 10000. The result is bounded at both ends: 1e-300 gets no more than 4,
// and 1e20 gets 0 rather than a negative count.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, DecimalsForTotalDigitsTest,
    ::testing::Values(DigitsCase{0.0, 4}, DigitsCase{-0.0, 4}, DigitsCase{1e-300, 4},
                      DigitsCase{0.0123, 4}, DigitsCase{9.99996, 4}, DigitsCase{-9.99996, 4},
                      DigitsCase{10.0, 3}, DigitsCase{-12.5, 3}, DigitsCase{99.999, 3},
                      DigitsCase{100.0, 2}, DigitsCase{999.999, 2}, DigitsCase{1000.0, 1},
                      DigitsCase{-9999.99, 1}, DigitsCase{10000.0, 0}, DigitsCase{99999.4, 0},
                      DigitsCase{1e20, 0}, DigitsCase{-1e300, 0},
                      DigitsCase{std::numeric_limits<double>::max(), 0},
                      // Non-finite values have no digits to count: no decimals.
                      DigitsCase{kNaN, 0}, DigitsCase{kInf, 0}, DigitsCase{-kInf, 0}));

}  // namespace
}  // namespace zelmor
