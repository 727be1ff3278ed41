#include "domain/format/unit_format_helper.h"

#include <array>
#include <cmath>
#include <cstring>

#include "domain/format/fast_number_formatter.h"

namespace zelmor {

namespace {

constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// U+202F, prefix and symbol for every scale and unit (and no unit), put together at compile
// time so that each text is one fixed-size copy behind its number.
struct UnitSuffix {
    static constexpr std::size_t kCapacity = 16;
    std::array<char, kCapacity> bytes{};
    std::size_t size = 0;

    constexpr void add(std::string_view text) {
        for (char c : text) {
            bytes[size++] = c;
        }
    }
};

constexpr std::size_t kUnitSlots = enumRows<UnitEnum>().size() + 1;  // the last: no unit

constexpr auto kUnitSuffixes = [] {
    std::array<std::array<UnitSuffix, kUnitSlots>, enumRows<UnitScaleEnum>().size()> table{};
    for (const auto& scale : enumRows<UnitScaleEnum>()) {
        for (std::size_t slot = 0; slot < kUnitSlots; ++slot) {
            UnitSuffix& suffix = table[static_cast<std::size_t>(scale.value)][slot];
            suffix.add(kNarrowNoBreakSpace);
            suffix.add(scale.prefix);
            if (slot < enumRows<UnitEnum>().size()) {
                suffix.add(enumRows<UnitEnum>()[slot].symbol);
            }
        }
    }
    return table;
}();

const UnitSuffix& unitSuffix(UnitScaleEnum scale, std::optional<UnitEnum> unit) {
    const std::size_t slot = unit ? static_cast<std::size_t>(*unit) : kUnitSlots - 1;
    return kUnitSuffixes[static_cast<std::size_t>(scale)][slot];
}

// These run three times per sample over tables of a million samples: the whole text is put
// together in a stack buffer and copied into a string once, which stays in the string's own
// buffer for all usual texts.
std::string fixedWithUnit(double value, int fractionDigits, UnitScaleEnum scale,
                          std::optional<UnitEnum> unit) {
    const NumberSymbols& symbols = NumberSymbols::forLocale(FormattingLocale::currentId());
    const UnitSuffix& suffix = unitSuffix(scale, unit);
    char buffer[96];
    constexpr std::size_t kNumberRoom = sizeof buffer - UnitSuffix::kCapacity;
    const std::size_t length =
        FastNumberFormatter::write(buffer, kNumberRoom, value, fractionDigits, symbols);
    if (length + FastNumberFormatter::kWriteSlack <= kNumberRoom) {
        std::memcpy(buffer + length, suffix.bytes.data(), UnitSuffix::kCapacity);
        return std::string(buffer, length + suffix.size);
    }
    std::string out;
    FastNumberFormatter::appendFixed(out, value, fractionDigits, symbols);
    out.append(suffix.bytes.data(), suffix.size);
    return out;
}

}  // namespace

std::string UnitFormatHelper::format(double value, UnitScaleEnum toScale,
                                     std::optional<UnitEnum> unit) {
    // A division, not a product with the reciprocal: 0.0123 / 1e-3 and 0.0123 * 1e3 are not
    // always the same double.
    return formatScaled(value / unitScaleFactor(toScale), toScale, unit);
}

std::string UnitFormatHelper::formatScaled(double scaledValue, UnitScaleEnum scale,
                                           std::optional<UnitEnum> unit) {
    return fixedWithUnit(scaledValue, decimalsForTotalDigits(scaledValue), scale, unit);
}

std::string UnitFormatHelper::formatResistance(double value) {
    return format(value, UnitScaleEnum::one, UnitEnum::ohms);
}

std::string UnitFormatHelper::formatCurrent(double value) {
    return format(value, UnitScaleEnum::one, UnitEnum::amps);
}

std::string UnitFormatHelper::formatCapacitance(double value) {
    return format(value, UnitScaleEnum::one, UnitEnum::capacitance);
}

std::string UnitFormatHelper::formatUnit(double value) {
    return fixedWithUnit(value, 4, UnitScaleEnum::kilo, UnitEnum::ohms);
}

std::string UnitFormatHelper::getScaleAndUnitFromValue(double value, UnitScaleEnum scale,
                                                       UnitEnum unit) {
    return fixedWithUnit(value, 2, scale, unit);
}

int UnitFormatHelper::decimalsForTotalDigits(double x) {
    // Five digits minus the digits of the whole part, none from five whole digits on. Zero
    // counts as four decimals; non-finite values have no digits to count and get none.
    if (x == 0.0) {
        return 4;
    }
    if (std::isnan(x)) {
        return 0;
    }
    // The whole part has at least k + 1 digits exactly when |x| >= 10^k.
    const double magnitude = std::fabs(x);
    if (magnitude >= 10'000.0) {
        return 0;
    }
    if (magnitude >= 1'000.0) {
        return 1;
    }
    if (magnitude >= 100.0) {
        return 2;
    }
    if (magnitude >= 10.0) {
        return 3;
    }
    return 4;
}

}  // namespace zelmor
