#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <QDateTime>

#include "domain/models/device_model.h"

namespace zelmor {

// The fields of one status packet, decoded but not yet applied to any record.
struct UsbStatusModel {
    std::string serialNumber;
    VersionModel firmware;
    std::int64_t testsNumber = 0;
    double percentage = 0.0;
    LanguageEnum language = LanguageEnum::english;
    // The language byte itself when it names no language the program knows.
    std::optional<std::uint8_t> unknownLanguageCode;
    std::int64_t inactivityTime = 0;
    std::string certificateId;
    QDateTime nextCalibrationAt;  // UTC
    // Only megohmmeters and microohmmeters report a temperature unit.
    std::optional<TemperatureUnitEnum> temperatureUnit;
};

// Decodes what instruments send into their device records.
class UsbDeviceAdapter {
public:
    static constexpr std::uint8_t kStatusCommand = 0x01;
    // Status data without the command byte; one more byte (the temperature unit) for the kinds
    // that read it.
    static constexpr std::size_t kStatusSize = 45;
    static constexpr std::size_t kStatusSizeWithTemperature = 46;

    // A whole packet as the transport delivered it: N from byte 1, the command from byte 2 and
    // bytes 3 up to N + 2 as the data. Returns true when a status was decoded into the device;
    // other commands change nothing and return false. A packet shorter than its length byte
    // says, or a bad status block, raises a FormatError and leaves the device untouched.
    static bool handleData(std::span<const std::uint8_t> packet, DeviceModel& device);
    // The same for a payload that a UsbFrameAssembler has already taken out of its frame.
    static bool handlePayload(std::span<const std::uint8_t> payload, DeviceModel& device);

    // Status data into the device, all or nothing: the whole block is decoded first and only
    // then written, so a block that is too short or carries an unknown temperature unit raises
    // a FormatError and changes no field (hasLoadUsbData included). The version, system and
    // calibration sub-records are updated in place; absent ones are created.
    static void handleStatusCommand(std::span<const std::uint8_t> data, DeviceModel& device);

    static UsbStatusModel decodeStatus(std::span<const std::uint8_t> data, DeviceTypeEnum type);
    static void applyStatus(const UsbStatusModel& status, DeviceModel& device);
    // True for the kinds whose status and configuration carry the temperature unit.
    static bool hasTemperatureUnit(DeviceTypeEnum type);
};

}  // namespace zelmor
