/*
 * Maps each instrument model to its JSON name, kind, numeric code, USB product identifier, label
 * and picture through one constexpr table. Going from a model to a column is a direct index by
 * enumerator value; going from a code or product identifier to a model is a scan that stops at the
 * first match. Unknown input gives an empty optional, which the two OrThrow functions turn into a
 * StateError. For example, "8312" resolves to megohmmeterTalon5, whose kind is megohmmeter.
 */
#pragma once

#include <optional>
#include <string_view>

#include "domain/enums/device_type_enum.h"

namespace zelmor {

// The one table of instrument models: the log header's model byte and the USB product
// identifier both resolve through it.
enum class DeviceModelVersionEnum {
    milliohmmeterMarlo1,
    microohmmeterMarlo10,
    microohmmeterMarlo100,
    microohmmeterMarlo200,
    megohmmeterTalon5,
    megohmmeterTalon10,
    megohmmeterTalon15,
    groundMeterQuill,
    ttrVento8000,
};

struct DeviceModelVersionRow {
    DeviceModelVersionEnum value;
    std::string_view name;
    DeviceTypeEnum type;
    int code;
    // Upper-case hexadecimal digits held as text; a caller with a numeric identifier must format
    // it the same way, since "830e" finds no model.
    std::string_view pid;
    std::string_view display;
    // Cannot be built from the display text: QUILL goes with groundMeter_QUILL4.png.
    std::string_view image;
};

template <>
struct EnumTable<DeviceModelVersionEnum> {
    using M = DeviceModelVersionEnum;
    using T = DeviceTypeEnum;
    static constexpr std::array<DeviceModelVersionRow, 9> rows{{
        {M::milliohmmeterMarlo1, "milliohmmeterMarlo1", T::milliohmmeter, 0, "830E", "MARLO1",
         "assets/images/milliohmmeter_MARLO1.png"},
        {M::microohmmeterMarlo10, "microohmmeterMarlo10", T::microohmmeter, 1, "830F", "MARLO10",
         "assets/images/microohmmeter_MARLO10.png"},
        {M::microohmmeterMarlo100, "microohmmeterMarlo100", T::microohmmeter, 2, "8310",
         "MARLO100", "assets/images/microohmmeter_MARLO100.png"},
        {M::microohmmeterMarlo200, "microohmmeterMarlo200", T::microohmmeter, 3, "8311",
         "MARLO200", "assets/images/microohmmeter_MARLO200.png"},
        {M::megohmmeterTalon5, "megohmmeterTalon5", T::megohmmeter, 4, "8312", "TALON5",
         "assets/images/megohmmeter_TALON5.png"},
        {M::megohmmeterTalon10, "megohmmeterTalon10", T::megohmmeter, 5, "8313", "TALON10",
         "assets/images/megohmmeter_TALON10.png"},
        {M::megohmmeterTalon15, "megohmmeterTalon15", T::megohmmeter, 6, "8314", "TALON15",
         "assets/images/megohmmeter_TALON15.png"},
        {M::groundMeterQuill, "groundMeterQuill", T::groundMeter, 7, "8315", "QUILL",
         "assets/images/groundMeter_QUILL4.png"},
        {M::ttrVento8000, "ttrVento8000", T::ttr, 8, "8316", "VENTO8000",
         "assets/images/ttr_VENTO8000.png"},
    }};
};
// enumRow indexes by enumerator value, so a misplaced row would return another model's data. The
// check walks rows, not enumerators: a new model needs both its row and a larger array size.
static_assert(enumRowsInDeclarationOrder<DeviceModelVersionEnum>());

inline DeviceTypeEnum deviceModelType(DeviceModelVersionEnum model) { return enumRow(model).type; }
inline std::string_view deviceModelPid(DeviceModelVersionEnum model) { return enumRow(model).pid; }
inline std::string_view deviceModelImage(DeviceModelVersionEnum model) {
    return enumRow(model).image;
}

// First model whose product identifier equals `pid` exactly (case and blanks count).
inline std::optional<DeviceModelVersionEnum> deviceModelFromPid(std::string_view pid) {
    for (const auto& row : EnumTable<DeviceModelVersionEnum>::rows) {
        if (row.pid == pid) {
            return row.value;
        }
    }
    return std::nullopt;
}

// Throwing forms for callers that treat an unknown model as a failed state.
DeviceModelVersionEnum deviceModelFromPidOrThrow(std::string_view pid);
// Matches the code column, so 0 to 8 succeed and 9 or a negative value throws.
DeviceModelVersionEnum deviceModelFromByteOrThrow(int byte);

}  // namespace zelmor
