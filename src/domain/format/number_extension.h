#pragma once

#include <cstdint>
#include <string>

namespace zelmor::NumberExtension {

std::string getTwoDecimals(double value);            // "#,##0.00"
std::string getOneDecimal(double value);             // "#,##0.0"
std::string getNoDecimal(double value);              // "#,##0"
std::string getUnitPercentTwoDecimal(double value);  // getTwoDecimals + " %"
std::string getUnitCelsius(double value);            // getOneDecimal + " °C"
std::string getUnitMeter(std::int64_t value);        // plain digits + " m", no locale

// The current locale's number with exactly `fractionDigits` decimals, grouping on.
std::string formatFixed(double value, int fractionDigits);

}  // namespace zelmor::NumberExtension
