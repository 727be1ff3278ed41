#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class TemperatureUnitEnum { celsius, fahrenheit };

template <>
struct EnumTable<TemperatureUnitEnum> {
    using E = TemperatureUnitEnum;
    // The instrument codes Fahrenheit as 2; 1 is not a valid unit byte.
    static constexpr std::array<EnumRow<E>, 2> rows{{
        {E::celsius, "celsius", 0, ""},
        {E::fahrenheit, "fahrenheit", 2, ""},
    }};
};
static_assert(enumRowsInDeclarationOrder<TemperatureUnitEnum>());

TemperatureUnitEnum temperatureUnitFromByteOrThrow(int byte);

}  // namespace zelmor
