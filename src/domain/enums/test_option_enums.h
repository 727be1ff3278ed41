/*
 * Pairs each option enumeration with a constexpr row table that the shared helpers read. enumRow
 * indexes by enumerator value to reach a name, code or label, while enumFromCode and
 * enumFromNameOpt scan the rows for the way back and return an empty optional when nothing
 * matches. Codes equal declaration positions except in the current table, so conversions there
 * must go through the helpers and not a cast.
 */
#pragma once

// The option enumerations that test logs record: microohmmeter current and material, TTR
// filter, mode and transformer type, ground meter frequency.

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class MicroohmmeterCurrentOptionEnum {
    oneMilli,
    tenMilli,
    oneHundredMilli,
    oneAmpere,
    tenAmpere,
    oneHundredAmpere,
    // Does not survive a trip through its code: enumCode gives 5, and enumFromCode(5) stops at the
    // earlier oneHundredAmpere row. The JSON name keeps the two apart.
    twoHundredAmpere,
    // Declared after 200 A, so enumerator order does not rank currents by size. Its code 0x89 is
    // 137 as an int; a byte widened from a signed char would arrive as -119 and match no row.
    onePointTwoAmpere,
    autoCurrent,  // JSON text "auto" (a C++ keyword)
};

template <>
struct EnumTable<MicroohmmeterCurrentOptionEnum> {
    using E = MicroohmmeterCurrentOptionEnum;
    // 100 A and 200 A share byte 5: the byte alone always reads as 100 A.
    static constexpr std::array<EnumRow<E>, 9> rows{{
        {E::oneMilli, "oneMilli", 0, "1 mA"},
        {E::tenMilli, "tenMilli", 1, "10 mA"},
        {E::oneHundredMilli, "oneHundredMilli", 2, "100 mA"},
        {E::oneAmpere, "oneAmpere", 3, "1 A"},
        {E::tenAmpere, "tenAmpere", 4, "10 A"},
        {E::oneHundredAmpere, "oneHundredAmpere", 5, "100 A"},
        {E::twoHundredAmpere, "twoHundredAmpere", 5, "200 A"},
        {E::onePointTwoAmpere, "onePointTwoAmpere", 0x89, "1.2 A"},
        {E::autoCurrent, "auto", 0x99, "Automático"},
    }};
};
// Checks row order only, not that codes are unique, so the shared code 5 passes.
static_assert(enumRowsInDeclarationOrder<MicroohmmeterCurrentOptionEnum>());

enum class MaterialTypeEnum { copper, aluminum, tin, steel, silver, custom };

template <>
struct EnumTable<MaterialTypeEnum> {
    using E = MaterialTypeEnum;
    // An unknown code does not fall back to custom: enumFromCode(6) is empty.
    static constexpr std::array<EnumRow<E>, 6> rows{{
        {E::copper, "copper", 0, "Cobre"},
        {E::aluminum, "aluminum", 1, "Alumínio"},
        {E::tin, "tin", 2, "Estanho"},
        {E::steel, "steel", 3, "Aço"},
        {E::silver, "silver", 4, "Prata"},
        {E::custom, "custom", 5, "Customizado"},
    }};
};
static_assert(enumRowsInDeclarationOrder<MaterialTypeEnum>());

enum class TtrFilterEnum { fast, normal, slow };

template <>
struct EnumTable<TtrFilterEnum> {
    using E = TtrFilterEnum;
    static constexpr std::array<EnumRow<E>, 3> rows{{
        {E::fast, "fast", 0, "Rápido"},
        {E::normal, "normal", 1, "Normal"},
        {E::slow, "slow", 2, "Lento"},
    }};
};
static_assert(enumRowsInDeclarationOrder<TtrFilterEnum>());

enum class TtrTestRatioModeEnum { continuityTurnsRatio, turnsRatio };

template <>
struct EnumTable<TtrTestRatioModeEnum> {
    using E = TtrTestRatioModeEnum;
    static constexpr std::array<EnumRow<E>, 2> rows{{
        {E::continuityTurnsRatio, "continuityTurnsRatio", 0, "Continuidade e relação de espiras"},
        {E::turnsRatio, "turnsRatio", 1, "Relação de espiras"},
    }};
};
static_assert(enumRowsInDeclarationOrder<TtrTestRatioModeEnum>());

enum class TransformerTypeEnum { singlePhase, threePhase };

template <>
struct EnumTable<TransformerTypeEnum> {
    using E = TransformerTypeEnum;
    // The code is not the number of phases: three-phase is 1, and 3 matches nothing.
    static constexpr std::array<EnumRow<E>, 2> rows{{
        {E::singlePhase, "singlePhase", 0, "Monofásico"},
        {E::threePhase, "threePhase", 1, "Trifásico"},
    }};
};
static_assert(enumRowsInDeclarationOrder<TransformerTypeEnum>());

enum class GroundMeterFrequencyEnum {
    frequency270Hz,
    frequency570Hz,
    frequency870Hz,
    frequency1170Hz,
    frequency1470Hz,
    scan,
};

template <>
struct EnumTable<GroundMeterFrequencyEnum> {
    using E = GroundMeterFrequencyEnum;
    // The code is a position, not hertz: 2 means 870 Hz. Codes 0 to 4 follow 270 + 300 * code, but
    // 5 is scan, which has no single frequency.
    static constexpr std::array<EnumRow<E>, 6> rows{{
        {E::frequency270Hz, "frequency270Hz", 0, "270 Hz"},
        {E::frequency570Hz, "frequency570Hz", 1, "570 Hz"},
        {E::frequency870Hz, "frequency870Hz", 2, "870 Hz"},
        {E::frequency1170Hz, "frequency1170Hz", 3, "1170 Hz"},
        {E::frequency1470Hz, "frequency1470Hz", 4, "1470 Hz"},
        {E::scan, "scan", 5, "Scan"},
    }};
};
static_assert(enumRowsInDeclarationOrder<GroundMeterFrequencyEnum>());

}  // namespace zelmor
