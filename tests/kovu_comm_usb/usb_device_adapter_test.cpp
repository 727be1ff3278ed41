// Status packets decoded into device records of every kind.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_exception/kovu_errors.h"
#include "support/status_packet_builder.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using S = StatusPacketBuilder;

// The tests rely on two groups among these: megohmmeter and microohmmeter have a temperature
// setting, the other three do not.
constexpr DeviceTypeEnum kAllKinds[] = {DeviceTypeEnum::milliohmmeter,
                                        DeviceTypeEnum::microohmmeter, DeviceTypeEnum::ttr,
                                        DeviceTypeEnum::megohmmeter, DeviceTypeEnum::groundMeter};

// Sets type and model version together, so the record is consistent for its kind before a packet
// is decoded into it.
DeviceModel freshDevice(DeviceTypeEnum type) {
    DeviceModel device;
    device.type = type;
    device.modelVersion = defaultModelOfType(type);
    return device;
}

// Everything the decoder may touch, stored fields and the two that are not stored.
std::string snapshot(const DeviceModel& device) {
    Json json = device.toJson();
    json["testsNumber"] = device.testsNumber;
    json["hasLoadUsbData"] = device.hasLoadUsbData;
    // As one text, the whole record can be compared before and after a call, and a mismatch prints
    // both states.
    return json.dump();
}

// Builds expected times explicitly in UTC, so the results do not depend on the time zone of the
// machine.
QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(UsbDeviceAdapter, StatusPacketFillsTheRecordOfEveryKind) {
    // One default status packet is decoded for all five kinds. The values expected below are those
    // the builder puts in when nothing is overridden; only the temperature unit depends on the
    // kind.
    for (const DeviceTypeEnum type : kAllKinds) {
        // Adds the kind to each failure message inside the loop, since the checks themselves do
        // not name it.
        SCOPED_TRACE(std::string(enumName(type)));
        DeviceModel device = freshDevice(type);
        ASSERT_TRUE(UsbDeviceAdapter::handleData(S().packet(), device));

        EXPECT_EQ(device.serialNumber, "ZL2024-0001");
        EXPECT_EQ(device.version->firmware, VersionModel(1, 4, 7));
        EXPECT_EQ(device.testsNumber, 12);
        EXPECT_DOUBLE_EQ(device.system->percentage, 37.5);
        EXPECT_EQ(device.system->language, LanguageEnum::portuguese);
        EXPECT_EQ(device.system->inactivityTime, 15);
        EXPECT_EQ(device.calibration->certificateId, "CAL-2023-88");
        EXPECT_EQ(device.calibration->nextCalibrationAt, utc(2023, 11, 14, 22, 13, 20));
        // Comparing two QDateTime values compares instants, so the same moment expressed in local
        // time would pass the line above. The time spec therefore needs its own check.
        EXPECT_EQ(device.calibration->nextCalibrationAt->timeSpec(), Qt::UTC);
        // Byte 45 says fahrenheit; only the kinds with a temperature setting take it.
        EXPECT_EQ(device.system->temperatureUnit, UsbDeviceAdapter::hasTemperatureUnit(type)
                                                      ? TemperatureUnitEnum::fahrenheit
                                                      : TemperatureUnitEnum::celsius);
        EXPECT_TRUE(device.hasLoadUsbData);
    }
}

TEST(UsbDeviceAdapter, KindsWithoutTemperatureNeverReadByte45) {
    for (const DeviceTypeEnum type :
         {DeviceTypeEnum::ttr, DeviceTypeEnum::groundMeter, DeviceTypeEnum::milliohmmeter}) {
        // Three units are tried: byte missing, 2 (fahrenheit) and 7. A missing byte or a 7 would
        // be refused for a kind with a temperature setting; here an exception would fail the test.
        for (const std::optional<std::uint8_t> unit :
             {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{2},
              std::optional<std::uint8_t>{7}}) {
            DeviceModel device = freshDevice(type);
            // Set to the value that is not the default, so that a decoder which resets the unit to
            // celsius would be noticed.
            device.system->temperatureUnit = TemperatureUnitEnum::fahrenheit;
            UsbDeviceAdapter::handleData(S().temperatureUnit(unit).serialNumber("T1").packet(),
                                         device);
            // Shows that the packet really was decoded, without which an unchanged unit would
            // prove nothing.
            EXPECT_EQ(device.serialNumber, "T1");
            EXPECT_EQ(device.system->temperatureUnit, TemperatureUnitEnum::fahrenheit);
        }
    }
}

TEST(UsbDeviceAdapter, FieldEncodings) {
    // Each row changes one or two fields of the default status and lists all five decoded values,
    // so a side effect on a neighbouring field shows too. In the third row, bytes 3 and 4 of
    // "ZL2024-0001" become zero and 'X'; decoding stops at the zero and gives "ZL2", leaving out
    // the 'X' behind it.
    const struct {
        const char* name;
        S status;
        std::string serial;
        std::string certificate;
        LanguageEnum language;
        QDateTime expiry;
        TemperatureUnitEnum unit;
    } cases[] = {
        {"seven characters then zeros", S().serialNumber("ZL-0042"), "ZL-0042", "CAL-2023-88",
         LanguageEnum::portuguese, utc(2023, 11, 14, 22, 13, 20), TemperatureUnitEnum::fahrenheit},
        {"twelve characters, no zero",
         S().serialNumber("ABCDEFGHIJKL").certificateId("12345678901"), "ABCDEFGHIJKL",
         "12345678901", LanguageEnum::portuguese, utc(2023, 11, 14, 22, 13, 20),
         TemperatureUnitEnum::fahrenheit},
        {"text after the first zero ignored", S().byteAt(3, 0).byteAt(4, 'X'), "ZL2", "CAL-2023-88",
         LanguageEnum::portuguese, utc(2023, 11, 14, 22, 13, 20), TemperatureUnitEnum::fahrenheit},
        {"spanish", S().language(2), "ZL2024-0001", "CAL-2023-88", LanguageEnum::spanish,
         utc(2023, 11, 14, 22, 13, 20), TemperatureUnitEnum::fahrenheit},
        {"unknown language reads as english", S().language(9), "ZL2024-0001", "CAL-2023-88",
         LanguageEnum::english, utc(2023, 11, 14, 22, 13, 20), TemperatureUnitEnum::fahrenheit},
        {"milliseconds timestamp, celsius",
         S().calibrationTimestamp(1'731'536'000'000).temperatureUnit(0), "ZL2024-0001",
         "CAL-2023-88", LanguageEnum::portuguese, utc(2024, 11, 13, 22, 13, 20),
         TemperatureUnitEnum::celsius},
        {"zero timestamp is the epoch", S().calibrationTimestamp(0), "ZL2024-0001", "CAL-2023-88",
         LanguageEnum::portuguese, utc(1970, 1, 1, 0, 0, 0), TemperatureUnitEnum::fahrenheit},
    };
    // In the timestamp row, 1'731'536'000'000 is taken as milliseconds and gives 2024-11-13
    // 22:13:20, exactly 365 days after the default expiry. Taken as seconds it would lie tens of
    // thousands of years ahead. Zero is not treated as "no date" but as 1970-01-01.
    for (const auto& c : cases) {
        // A megohmmeter, because the last column can only be checked on a kind that reads the unit
        // byte.
        DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
        // Called below the packet level, with the status block alone: offset 0 is the first
        // character of the serial number, so there is no start byte, length or command code in
        // front.
        UsbDeviceAdapter::handleStatusCommand(c.status.data(), device);
        EXPECT_EQ(device.serialNumber, c.serial) << c.name;
        EXPECT_EQ(device.calibration->certificateId, c.certificate) << c.name;
        EXPECT_EQ(device.system->language, c.language) << c.name;
        EXPECT_EQ(device.calibration->nextCalibrationAt, c.expiry) << c.name;
        EXPECT_EQ(device.system->temperatureUnit, c.unit) << c.name;
    }
}

TEST(UsbDeviceAdapter, BadStatusBlocksChangeNothing) {
    // The length needed depends on the kind. Without a temperature setting 45 bytes are enough, so
    // 44 is one short; with one, the unit at offset 45 is needed too, so a block of 45 bytes is
    // refused for a microohmmeter. Of the unit values, 0 and 2 are accepted, while 1, 3 and 255
    // are not.
    const struct {
        const char* name;
        DeviceTypeEnum type;
        S status;
    } cases[] = {
        {"empty", DeviceTypeEnum::ttr, S().truncate(0)},
        {"serial only", DeviceTypeEnum::groundMeter, S().truncate(12)},
        {"one byte short", DeviceTypeEnum::milliohmmeter, S().truncate(44)},
        {"megohmmeter without unit", DeviceTypeEnum::megohmmeter, S().temperatureUnit({})},
        {"microohmmeter without unit", DeviceTypeEnum::microohmmeter, S().truncate(45)},
        {"unit byte 1", DeviceTypeEnum::megohmmeter, S().temperatureUnit(1)},
        {"unit byte 3", DeviceTypeEnum::microohmmeter, S().temperatureUnit(3)},
        {"unit byte 255", DeviceTypeEnum::megohmmeter, S().temperatureUnit(255)},
    };
    for (const auto& c : cases) {
        DeviceModel device = freshDevice(c.type);
        // Taken before the call, because decoding is all or nothing. A decoder that stored the
        // serial number and only then stumbled over a bad unit would throw as expected but fail
        // the comparison below.
        const std::string before = snapshot(device);
        EXPECT_THROW(UsbDeviceAdapter::handleData(c.status.packet(), device), FormatError)
            << c.name;
        EXPECT_EQ(snapshot(device), before) << c.name;
    }
}

TEST(UsbDeviceAdapter, OnlyTheStatusCommandIsDecoded) {
    // All of these differ from 0x01, the code of the status command; the neighbours 0x00 and 0x02
    // and the extreme 0xFF are among them.
    for (const std::uint8_t code : {0x00, 0x02, 0x03, 0x04, 0xFF}) {
        Bytes payload = S().payload();
        // Replaced before framing, so the frame is built around the changed code and the refusal
        // is due to the command alone.
        payload[0] = code;
        DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
        const std::string before = snapshot(device);
        // Another command is a normal event and answers false; exceptions are kept for status data
        // that is malformed.
        EXPECT_FALSE(UsbDeviceAdapter::handleData(S::frame(payload), device));
        EXPECT_FALSE(UsbDeviceAdapter::handlePayload(payload, device));
        EXPECT_EQ(snapshot(device), before) << int(code);
    }
    DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
    // With no bytes there is no command code to look at; this too answers false and does not
    // throw.
    EXPECT_FALSE(UsbDeviceAdapter::handlePayload(Bytes{}, device));
}

TEST(UsbDeviceAdapter, PacketShorterThanItsLengthByteIsRefused) {
    // A packet is a start byte, a length byte, the payload, two checksum bytes and an end byte.
    // The sizes below cut it before the first byte, right after the length, inside the payload,
    // and at size() - 4, where just the last payload byte is missing.
    const Bytes packet = S().packet();
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{2}, std::size_t{30}, packet.size() - 4}) {
        DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
        const std::string before = snapshot(device);
        EXPECT_THROW(
            UsbDeviceAdapter::handleData(Bytes(packet.begin(), packet.begin() + size), device),
            FormatError)
            << size;
        EXPECT_EQ(snapshot(device), before);
    }
    // Checksum and end byte are not part of the data: a packet cut right after its payload
    // still decodes.
    DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
    // Three bytes fewer is the two checksum bytes and the end byte, so the payload is complete. It
    // is the boundary next to the size() - 4 case above, which throws.
    EXPECT_TRUE(UsbDeviceAdapter::handleData(Bytes(packet.begin(), packet.end() - 3), device));
}

TEST(UsbDeviceAdapter, MissingSubRecordsAreCreated) {
    // Built from JSON that names no system, version or calibration record, unlike a default
    // DeviceModel, whose sub-records the other tests use straight away.
    DeviceModel device =
        deviceFromJsonOfType(DeviceTypeEnum::microohmmeter, Json{{"id", ""},
                                                                 {"name", ""},
                                                                 {"serialNumber", ""},
                                                                 {"type", "microohmmeter"},
                                                                 {"connectionMode", "history"}});
    // Confirms the starting point: if the record already existed, the test would pass without
    // anything being created.
    ASSERT_FALSE(device.system);
    UsbDeviceAdapter::handleData(S().packet(), device);
    // Fatal on purpose, since the lines below dereference all three records.
    ASSERT_TRUE(device.system && device.version && device.calibration);
    EXPECT_EQ(device.system->temperatureUnit, TemperatureUnitEnum::fahrenheit);
    EXPECT_EQ(device.version->firmware, VersionModel(1, 4, 7));
    EXPECT_EQ(device.calibration->certificateId, "CAL-2023-88");
}

TEST(UsbDeviceAdapter, SubRecordsAreUpdatedInPlace) {
    DeviceModel device = freshDevice(DeviceTypeEnum::megohmmeter);
    // 1234 is a marker that decoding a status must leave alone; it would be lost if the system
    // record were replaced by a new one. The certificate "OLD", in contrast, has to be
    // overwritten.
    device.system->usedStorage = 1234;
    device.calibration->certificateId = "OLD";
    // Copied, not referenced, so that the later comparison is against the id from before the call.
    const std::string calibrationId = device.calibration->id;
    // The address is compared after the call, so code that holds a pointer to the system record
    // can rely on it across a status update.
    const DeviceSystemModel* system = &*device.system;
    UsbDeviceAdapter::handleData(S().packet(), device);
    EXPECT_EQ(&*device.system, system);
    EXPECT_EQ(device.system->usedStorage, 1234);
    EXPECT_EQ(device.calibration->id, calibrationId);
    EXPECT_EQ(device.calibration->certificateId, "CAL-2023-88");
}

}  // namespace
}  // namespace zelmor
