#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/temperature_unit_enum.h"
#include "domain/enums/test_type_enum.h"

namespace zelmor {

DeviceModelVersionEnum deviceModelFromPidOrThrow(std::string_view pid) {
    if (auto model = deviceModelFromPid(pid)) {
        return *model;
    }
    throw StateError("No instrument model has the USB product identifier \"" + std::string(pid) +
                     "\"");
}

DeviceModelVersionEnum deviceModelFromByteOrThrow(int byte) {
    if (auto model = enumFromCode<DeviceModelVersionEnum>(byte)) {
        return *model;
    }
    throw StateError("No instrument model has the code " + std::to_string(byte));
}

TemperatureUnitEnum temperatureUnitFromByteOrThrow(int byte) {
    if (auto unit = enumFromCode<TemperatureUnitEnum>(byte)) {
        return *unit;
    }
    throw StateError("No temperature unit has the code " + std::to_string(byte));
}

std::vector<std::pair<int, TestTypeEnum>> getTestsAndBytesFromDeviceType(DeviceTypeEnum type) {
    std::vector<std::pair<int, TestTypeEnum>> pairs;
    for (const auto& row : EnumTable<TestTypeEnum>::rows) {
        if (row.deviceType != type) {
            continue;
        }
        for (int byte : row.bytes) {
            if (byte >= 0) {
                pairs.emplace_back(byte, row.value);
            }
        }
    }
    return pairs;
}

std::optional<TestTypeEnum> testTypeFromDeviceTypeAndByte(DeviceTypeEnum type, int byte) {
    for (const auto& [candidate, testType] : getTestsAndBytesFromDeviceType(type)) {
        if (candidate == byte) {
            return testType;
        }
    }
    return std::nullopt;
}

}  // namespace zelmor
