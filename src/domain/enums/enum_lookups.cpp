#include <algorithm>
#include <string>

#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/language_enum.h"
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

LanguageEnum languageFromLocaleName(std::optional<std::string_view> localeName) {
    if (!localeName) {
        return LanguageEnum::portuguese;
    }
    // ASCII lower-casing is enough: no non-ASCII capital lower-cases to p, t, e or s. It is
    // done by hand because std::tolower follows the C locale, which Qt sets from the system.
    std::string lower(*localeName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower.find("pt") != std::string::npos) {
        return LanguageEnum::portuguese;
    }
    if (lower.find("es") != std::string::npos) {
        return LanguageEnum::spanish;
    }
    return LanguageEnum::english;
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
    // The table itself, in getTestsAndBytesFromDeviceType's order, with no list made: every log
    // read asks this once.
    if (byte < 0) {
        return std::nullopt;
    }
    for (const auto& row : EnumTable<TestTypeEnum>::rows) {
        if (row.deviceType == type &&
            std::find(std::begin(row.bytes), std::end(row.bytes), byte) != std::end(row.bytes)) {
            return row.value;
        }
    }
    return std::nullopt;
}

}  // namespace zelmor
