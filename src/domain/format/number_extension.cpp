#include "domain/format/number_extension.h"

#include "domain/format/fast_number_formatter.h"

namespace zelmor::NumberExtension {

// "#,##0.00", "#,##0.0" and "#,##0" differ from the locale's decimal pattern only in their
// fraction digits; grouping, symbols and rounding are the same, so all go through one formatter.

std::string formatFixed(double value, int fractionDigits) {
    return FastNumberFormatter::formatFixed(value, fractionDigits, FormattingLocale::currentId());
}

std::string getTwoDecimals(double value) {
    return formatFixed(value, 2);
}

std::string getOneDecimal(double value) {
    return formatFixed(value, 1);
}

std::string getNoDecimal(double value) {
    return formatFixed(value, 0);
}

std::string getUnitPercentTwoDecimal(double value) {
    return getTwoDecimals(value) + " %";
}

std::string getUnitCelsius(double value) {
    return getOneDecimal(value) + " \u00B0C";
}

std::string getUnitMeter(std::int64_t value) {
    return std::to_string(value) + " m";
}

}  // namespace zelmor::NumberExtension
