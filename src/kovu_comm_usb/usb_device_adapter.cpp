/*
 * Turns the status bytes an instrument sends into fields of its device record. handleData()
 * removes the packet header, handlePayload() lets only the status command through, and
 * handleStatusCommand() decodes the block and then applies it. Decoding fills a separate
 * UsbStatusModel and makes all the format checks, so an exception there leaves the record as it
 * was. The instrument type decides whether the block must include a temperature unit.
 */
#include "kovu_comm_usb/usb_device_adapter.h"

#include "domain/enums/device_kind.h"

#include "core/helpers/byte_reader.h"
#include "domain/helpers/date_time_helper.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

// Offsets count from the byte after the command. The firmware takes bytes 12 to 14 and byte 15 is
// not read. The calibration time fills 37 to 44, which ends the 45-byte block; the temperature
// unit at 45 makes it 46.
constexpr std::size_t kSerialOffset = 0;
constexpr std::size_t kSerialWidth = 12;
constexpr std::size_t kFirmwareOffset = 12;
constexpr std::size_t kTestsNumberOffset = 16;
constexpr std::size_t kPercentageOffset = 20;
constexpr std::size_t kLanguageOffset = 24;
constexpr std::size_t kInactivityOffset = 25;
constexpr std::size_t kCertificateOffset = 26;
constexpr std::size_t kCertificateWidth = 11;
constexpr std::size_t kCalibrationOffset = 37;
constexpr std::size_t kTemperatureUnitOffset = 45;

}  // namespace

bool UsbDeviceAdapter::hasTemperatureUnit(DeviceTypeEnum type) {
    return deviceKind(type).hasTemperatureUnit;
}

bool UsbDeviceAdapter::handleData(std::span<const std::uint8_t> packet, DeviceModel& device) {
    // The length at index 1 and the command at index 2 can be read only once three bytes are known
    // to exist.
    if (packet.size() < 3) {
        throw FormatError("a packet needs a length and a command byte; this one has " +
                          std::to_string(packet.size()) + " bytes");
    }
    const std::size_t length = packet[1];
    // The length counts the command byte plus the data. A status of 45 data bytes has length 46
    // and needs 48 bytes here, so a packet of 47 is refused. Bytes beyond that point are ignored.
    if (length < 1 || packet.size() < length + 2) {
        throw FormatError(
            "length byte " + std::to_string(length) + " needs " + std::to_string(length + 2) +
            " bytes before the checksum, the packet has " + std::to_string(packet.size()));
    }
    // The payload keeps its command byte in front, the same form handlePayload() gets from the
    // frame assembler.
    return handlePayload(packet.subspan(2, length), device);
}

bool UsbDeviceAdapter::handlePayload(std::span<const std::uint8_t> payload, DeviceModel& device) {
    if (payload.empty() || payload[0] != kStatusCommand) {
        return false;
    }
    handleStatusCommand(payload.subspan(1), device);
    return true;
}

void UsbDeviceAdapter::handleStatusCommand(std::span<const std::uint8_t> data,
                                           DeviceModel& device) {
    applyStatus(decodeStatus(data, device.type), device);
}

UsbStatusModel UsbDeviceAdapter::decodeStatus(std::span<const std::uint8_t> data,
                                              DeviceTypeEnum type) {
    // Checked up front so that a short block fails before any field is taken from it.
    const std::size_t needed = hasTemperatureUnit(type) ? kStatusSizeWithTemperature : kStatusSize;
    // A 45-byte block passes for a kind without a temperature unit and fails for one with it.
    // Longer blocks are accepted and their extra bytes ignored.
    if (data.size() < needed) {
        throw FormatError("status data too short: a " + std::string(enumName(type)) + " needs " +
                          std::to_string(needed) + " bytes, the packet has " +
                          std::to_string(data.size()));
    }
    const ByteReader reader(data, 0, "the status data needs");

    UsbStatusModel status;
    status.serialNumber = reader.text(kSerialOffset, kSerialWidth);
    status.firmware = VersionModel::fromByteList(reader.slice(kFirmwareOffset, 3));
    status.testsNumber = reader.integer(kTestsNumberOffset, 4);
    status.percentage = reader.f32(kPercentageOffset);
    const std::uint8_t languageCode = reader.u8(kLanguageOffset);
    status.language = languageFromByte(languageCode);
    // An unknown language does not reject the status. The raw byte is kept beside the language so
    // that configPayload() can send it back unchanged.
    if (!enumFromCode<LanguageEnum>(languageCode)) {
        status.unknownLanguageCode = languageCode;
    }
    status.inactivityTime = reader.u8(kInactivityOffset);
    status.certificateId = reader.text(kCertificateOffset, kCertificateWidth);
    status.nextCalibrationAt =
        DateTimeHelper::getDateTimeFromTimestamp(reader.integer(kCalibrationOffset, 8));
    if (hasTemperatureUnit(type)) {
        const std::uint8_t code = reader.u8(kTemperatureUnitOffset);
        const auto unit = enumFromCode<TemperatureUnitEnum>(code);
        // Unlike the language, an unknown unit rejects the whole block, and nothing decoded so far
        // reaches the device.
        if (!unit) {
            throw FormatError("unknown temperature unit byte " + std::to_string(code) +
                              " at status offset 45 (0 celsius, 2 fahrenheit)");
        }
        status.temperatureUnit = *unit;
    }
    return status;
}

void UsbDeviceAdapter::applyStatus(const UsbStatusModel& status, DeviceModel& device) {
    // Sub-records are created only when absent, because emplacing over an existing one would reset
    // the fields a status does not carry.
    if (!device.version) {
        device.version.emplace();
    }
    if (!device.system) {
        device.system.emplace();
    }
    if (!device.calibration) {
        device.calibration.emplace();
    }
    device.serialNumber = status.serialNumber;
    device.version->firmware = status.firmware;
    device.testsNumber = status.testsNumber;
    device.system->percentage = status.percentage;
    device.system->language = status.language;
    // Assigned even when empty, so a status with a known language clears a code left by an earlier
    // one.
    device.unknownLanguageCode = status.unknownLanguageCode;
    device.system->inactivityTime = status.inactivityTime;
    device.calibration->certificateId = status.certificateId;
    device.calibration->nextCalibrationAt = status.nextCalibrationAt;
    // The device type is checked again because applyStatus() can be called with a status decoded
    // for another type. Without a unit the record keeps its present one.
    if (status.temperatureUnit && hasTemperatureUnit(device.type)) {
        device.system->temperatureUnit = *status.temperatureUnit;
    }
    device.hasLoadUsbData = true;
}

}  // namespace zelmor
