/*
 * Declares the connection modes and pairs each with a name and a number.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class DeviceConnectionModeEnum { notAvailable, usb, history };

template <>
struct EnumTable<DeviceConnectionModeEnum> {
    using E = DeviceConnectionModeEnum;
    static constexpr std::array<EnumRow<E>, 3> rows{{
        {E::notAvailable, "notAvailable", 0, ""},
        {E::usb, "usb", 1, ""},
        {E::history, "history", 2, ""},
    }};
};
// Swapping two rows, say usb and history, stops the build here.
static_assert(enumRowsInDeclarationOrder<DeviceConnectionModeEnum>());

}  // namespace zelmor
