/*
 * Gives three USB connection states a JSON name and a code equal to their declaration position, so
 * the shared enum table helpers can convert them both ways.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class KovuUsbConnectionStatusEnum { discovered, disconnected, connected };

template <>
struct EnumTable<KovuUsbConnectionStatusEnum> {
    using E = KovuUsbConnectionStatusEnum;
    static constexpr std::array<EnumRow<E>, 3> rows{{
        {E::discovered, "discovered", 0, ""},
        {E::disconnected, "disconnected", 1, ""},
        {E::connected, "connected", 2, ""},
    }};
};
static_assert(enumRowsInDeclarationOrder<KovuUsbConnectionStatusEnum>());

}  // namespace zelmor
