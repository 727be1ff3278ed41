#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class UnitScaleEnum { nano, micro, milli, one, kilo, mega, giga, tera };

struct UnitScaleRow {
    UnitScaleEnum value;
    std::string_view name;
    std::string_view prefix;
    double factor;
};

template <>
struct EnumTable<UnitScaleEnum> {
    using E = UnitScaleEnum;
    static constexpr std::array<UnitScaleRow, 8> rows{{
        {E::nano, "nano", "n", 1e-9},
        {E::micro, "micro", "\u00B5", 1e-6},  // MICRO SIGN, not GREEK SMALL LETTER MU
        {E::milli, "milli", "m", 1e-3},
        {E::one, "one", "", 1.0},
        {E::kilo, "kilo", "k", 1e3},
        {E::mega, "mega", "M", 1e6},
        {E::giga, "giga", "G", 1e9},
        {E::tera, "tera", "T", 1e12},
    }};
};
static_assert(enumRowsInDeclarationOrder<UnitScaleEnum>());

inline std::string_view unitScalePrefix(UnitScaleEnum scale) { return enumRow(scale).prefix; }
inline double unitScaleFactor(UnitScaleEnum scale) { return enumRow(scale).factor; }

// Converts a value from one scale to another: multiply by the source factor, divide by the target's.
inline double convertScale(double value, UnitScaleEnum from, UnitScaleEnum to) {
    return value * unitScaleFactor(from) / unitScaleFactor(to);
}

}  // namespace zelmor
