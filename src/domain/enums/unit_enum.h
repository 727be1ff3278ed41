/*
 * Links four measurement units to their JSON names and the symbols that unitSymbol returns by
 * direct index.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class UnitEnum { amps, ohms, capacitance, volt };

// Has no code or display column, so enumCode, enumFromCode and enumDisplay do not compile for
// UnitEnum.
struct UnitRow {
    UnitEnum value;
    std::string_view name;
    std::string_view symbol;
};

template <>
struct EnumTable<UnitEnum> {
    using E = UnitEnum;
    static constexpr std::array<UnitRow, 4> rows{{
        {E::amps, "amps", "A"},
        {E::ohms, "ohms", "\u03A9"},
        {E::capacitance, "capacitance", "F"},
        {E::volt, "volt", "V"},
    }};
};
static_assert(enumRowsInDeclarationOrder<UnitEnum>());

inline std::string_view unitSymbol(UnitEnum unit) { return enumRow(unit).symbol; }

}  // namespace zelmor
