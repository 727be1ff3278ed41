#pragma once

#include <array>
#include <string_view>

#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/device_type_enum.h"

namespace zelmor {

// What the program knows of an instrument kind below the screens, in one row per kind.
struct DeviceKind {
    DeviceTypeEnum type;
    // How messages name the kind: "for a megohmmeter test", "the TTR results".
    std::string_view noun;
    // The model of a record that names none (an old history entry, a bare status packet).
    DeviceModelVersionEnum defaultModel;
    // Its status packet carries the temperature unit, and its configuration command sets it.
    bool hasTemperatureUnit;
    // Its tests are sampled runs, with scaled series of their samples.
    bool hasSampledRuns;
    // The result screen of its tests and the report wizard reached from it.
    std::string_view resultRoute;
    std::string_view reportRoute;
};

// Rows in DeviceTypeEnum order, so a kind's row is found by its index.
inline constexpr std::array<DeviceKind, 5> kDeviceKinds{{
    {DeviceTypeEnum::milliohmmeter, "milliohmmeter", DeviceModelVersionEnum::milliohmmeterMarlo1,
     false, false, "/app/devices/milliohmmeter/test/result",
     "/app/devices/milliohmmeter/report/create"},
    {DeviceTypeEnum::microohmmeter, "microohmmeter", DeviceModelVersionEnum::microohmmeterMarlo10,
     true, true, "/app/devices/microohmmeter/test/result",
     "/app/devices/microohmmeter/report/create"},
    {DeviceTypeEnum::ttr, "TTR", DeviceModelVersionEnum::ttrVento8000, false, false,
     "/app/devices/ttr/test/result", "/app/devices/ttr/report/create"},
    {DeviceTypeEnum::megohmmeter, "megohmmeter", DeviceModelVersionEnum::megohmmeterTalon5, true,
     true, "/app/devices/megohmmeter/test/result", "/app/devices/megohmmeter/report/create"},
    {DeviceTypeEnum::groundMeter, "ground meter", DeviceModelVersionEnum::groundMeterQuill, false,
     false, "/app/devices/ground-meter/test/result", "/app/devices/ground-meter/report/create"},
}};

constexpr bool deviceKindsInDeclarationOrder() {
    for (std::size_t i = 0; i < kDeviceKinds.size(); ++i) {
        if (static_cast<std::size_t>(kDeviceKinds[i].type) != i) return false;
    }
    return kDeviceKinds.size() == EnumTable<DeviceTypeEnum>::rows.size();
}
static_assert(deviceKindsInDeclarationOrder());

constexpr const DeviceKind& deviceKind(DeviceTypeEnum type) {
    return kDeviceKinds[static_cast<std::size_t>(type)];
}

}  // namespace zelmor
