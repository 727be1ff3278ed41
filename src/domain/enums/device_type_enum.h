/*
 * Gives the five instrument kinds their names, codes, Portuguese labels and pictures, in a table
 * that enumRow indexes by enumerator value. The model and test-type tables both refer to these
 * kinds, so a device model leads to its kind and from there to its tests.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace zelmor {

// The order matters: every per-kind dispatch follows it.
enum class DeviceTypeEnum { milliohmmeter, microohmmeter, ttr, megohmmeter, groundMeter };

struct DeviceTypeRow {
    DeviceTypeEnum value;
    std::string_view name;
    int code;
    std::string_view display;
    // A kind borrows the picture of one of its models, such as MARLO200 for microohmmeter.
    std::string_view image;
};

template <>
struct EnumTable<DeviceTypeEnum> {
    static constexpr std::array<DeviceTypeRow, 5> rows{{
        {DeviceTypeEnum::milliohmmeter, "milliohmmeter", 0, "Miliohmímetro",
         "assets/images/milliohmmeter_MARLO1.png"},
        {DeviceTypeEnum::microohmmeter, "microohmmeter", 1, "Microhmímetro",
         "assets/images/microohmmeter_MARLO200.png"},
        {DeviceTypeEnum::ttr, "ttr", 2, "TTR", "assets/images/ttr_VENTO8000.png"},
        {DeviceTypeEnum::megohmmeter, "megohmmeter", 3, "Megôhmetro",
         "assets/images/megohmmeter_TALON15.png"},
        {DeviceTypeEnum::groundMeter, "groundMeter", 4, "Terrômetro",
         "assets/images/groundMeter_QUILL4.png"},
    }};
};
static_assert(enumRowsInDeclarationOrder<DeviceTypeEnum>());

inline std::string_view deviceTypeImage(DeviceTypeEnum type) { return enumRow(type).image; }

}  // namespace zelmor
