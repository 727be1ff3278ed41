// The payloads of the three commands the program sends.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/helpers/kovu_protocol_helper.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_exception/kovu_errors.h"
#include "support/status_packet_builder.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills in just the type and the three settings that the config payload carries. The system record
// is used without a check because a new DeviceModel already has one.
DeviceModel deviceWith(DeviceTypeEnum type, LanguageEnum language, std::int64_t inactivity,
                       TemperatureUnitEnum unit) {
    DeviceModel device;
    device.type = type;
    device.system->language = language;
    device.system->inactivityTime = inactivity;
    device.system->temperatureUnit = unit;
    return device;
}

std::vector<int> configOf(int language, int inactivity, int unit) {
    std::vector<int> payload{0x01, language, inactivity, unit};
    // Pads with zeros to the fixed 17 bytes: the command code, three settings and 13 unused
    // places.
    payload.resize(17, 0);
    return payload;
}

TEST(UsbDeviceService, ConfigPayloadOfEveryKind) {
    using T = DeviceTypeEnum;
    using L = LanguageEnum;
    using U = TemperatureUnitEnum;
    // All the devices without a temperature setting are given fahrenheit, yet their unit byte must
    // be 0; only megohmmeter and microohmmeter send 2. The last row shows that inactivity is cut
    // to its low byte: 300 is 0x12C, so 0x2C (44) is sent.
    const struct {
        DeviceModel device;
        std::vector<int> payload;
    } cases[] = {
        {deviceWith(T::megohmmeter, L::english, 10, U::fahrenheit), configOf(1, 10, 2)},
        {deviceWith(T::microohmmeter, L::spanish, 59, U::fahrenheit), configOf(2, 59, 2)},
        {deviceWith(T::microohmmeter, L::portuguese, 1, U::celsius), configOf(0, 1, 0)},
        {deviceWith(T::ttr, L::english, 5, U::fahrenheit), configOf(1, 5, 0)},
        {deviceWith(T::groundMeter, L::spanish, 30, U::fahrenheit), configOf(2, 30, 0)},
        {deviceWith(T::milliohmmeter, L::portuguese, 20, U::fahrenheit), configOf(0, 20, 0)},
        {deviceWith(T::megohmmeter, L::english, 300, U::celsius), configOf(1, 300 & 0xFF, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbDeviceService::configPayload(c.device), c.payload) << enumName(c.device.type);
    }
    // The packet as it goes on the line.
    Bytes expected{0x5A, 0x11, 0x01, 0x01, 0x0A, 0x02};
    // Start byte, length byte (0x11 is 17) and 17 payload bytes make 19.
    expected.resize(19, 0);
    // The checksum is the negated sum of the payload, low byte first: 1 + 1 + 10 + 2 = 14, and -14
    // in 16 bits is 0xFFF2, sent as F2 FF. The length byte is not part of the sum.
    expected.insert(expected.end(), {0xF2, 0xFF, 0xA5});
    EXPECT_EQ(KovuProtocolHelper::buildUsbPacket(UsbDeviceService::configPayload(cases[0].device)),
              expected);
}

// A language byte the program does not know reads as English, but what goes back to the
// instrument is its own byte, until the user chooses a language.
TEST(UsbDeviceService, AnUnreadLanguageByteIsSentBackUnchanged) {
    // Starts as portuguese so that the english seen after decoding must come from the unknown byte
    // and not from the initial value.
    DeviceModel device = deviceWith(DeviceTypeEnum::megohmmeter, LanguageEnum::portuguese, 10,
                                    TemperatureUnitEnum::celsius);
    const std::vector<std::uint8_t> status =
        StatusPacketBuilder().language(9).inactivity(12).temperatureUnit(0).payload();
    ASSERT_TRUE(UsbDeviceAdapter::handlePayload(status, device));
    EXPECT_EQ(device.system->language, LanguageEnum::english);
    // Position 1 of the payload is the language byte; english alone would have given 1 here.
    EXPECT_EQ(UsbDeviceService::configPayload(device)[1], 9);
    device.system->inactivityTime = 20;  // another setting changed: the language stays 9
    EXPECT_EQ(UsbDeviceService::configPayload(device), configOf(9, 20, 0));

    // A known byte in a later status is the language again.
    ASSERT_TRUE(
        UsbDeviceAdapter::handlePayload(StatusPacketBuilder().language(2).payload(), device));
    // Decoding a known byte must clear the remembered code, otherwise the old 9 would still be
    // sent in place of 2.
    EXPECT_FALSE(device.unknownLanguageCode);
    EXPECT_EQ(UsbDeviceService::configPayload(device)[1], 2);
}

TEST(UsbDeviceService, DeleteTestPayloadCarriesTheIndexAsUnsigned32Bits) {
    // The index goes out low byte first, which 0x01020304 makes visible as 04 03 02 01. Only the
    // low 32 bits are sent, so 0x100000007 becomes 7; 0xFFFFFFFF must pass without being taken for
    // a negative number.
    const struct {
        std::int64_t index;
        std::vector<int> payload;
    } cases[] = {
        {5, {0x02, 0x05, 0x00, 0x00, 0x00}},
        {0x01020304, {0x02, 0x04, 0x03, 0x02, 0x01}},
        {0xFFFFFFFF, {0x02, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x100000007, {0x02, 0x07, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        auto test = makeTestForDeviceType(DeviceTypeEnum::megohmmeter);
        test->index = c.index;
        EXPECT_EQ(UsbDeviceService::deleteTestPayload(*test), c.payload) << c.index;
    }
    auto test = makeTestForDeviceType(DeviceTypeEnum::ttr);
    test->index = 5;
    // The same rule as for the config packet: 2 + 5 = 7, and -7 is 0xFFF9, sent as F9 FF. The test
    // is of another kind here, and the layout does not change.
    EXPECT_EQ(KovuProtocolHelper::buildUsbPacket(UsbDeviceService::deleteTestPayload(*test)),
              (Bytes{0x5A, 0x05, 0x02, 0x05, 0x00, 0x00, 0x00, 0xF9, 0xFF, 0xA5}));
}

TEST(UsbDeviceService, ClockPayloadIsTheLocalReadingCountedAsUtc) {
    // The tests run in America/Sao_Paulo (UTC−3 all year since 2019).
    const QDateTime local(QDate(2024, 12, 19), QTime(0, 24, 50, 123), Qt::LocalTime);
    // Three hours ahead of the local reading, hence the same moment. The payload must be the same,
    // so the time is first turned into local time whatever its spec is.
    const QDateTime sameInstantInUtc =
        QDateTime(QDate(2024, 12, 19), QTime(3, 24, 50, 123), Qt::UTC);
    // 1734567890123 = 0x00000193DC4D8CCB
    const std::vector<int> expected{0x04, 0xCB, 0x8C, 0x4D, 0xDC, 0x93, 0x01, 0x00, 0x00};
    // The wall clock reading 00:24:50.123 is counted as if it were UTC, giving 1734567890123 ms;
    // the real instant would be three hours, or 10800000 ms, more. The eight bytes after the
    // command code run from low to high.
    EXPECT_EQ(UsbDeviceService::clockPayload(local), expected);
    EXPECT_EQ(UsbDeviceService::clockPayload(sameInstantInUtc), expected);

    // Before 1970 the count is negative, two's complement.
    const QDateTime early(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime);
    // One millisecond before midnight of 1970-01-01 on the local clock counts as -1, which is
    // eight bytes of 0xFF.
    EXPECT_EQ(UsbDeviceService::clockPayload(early),
              (std::vector<int>{0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(UsbDeviceService, CommandsToADeviceWithoutEndpointFailAndChangeNothing) {
    DeviceModel device;
    // Takes away the USB endpoint that the commands would be sent to.
    device.usb.reset();
    auto test = makeTestForDeviceType(DeviceTypeEnum::megohmmeter);
    test->pathDevice = "/media/zl/3.LOG";
    EXPECT_THROW(UsbDeviceService::deleteTest(device, *test), StateError);
    // The path must survive the failed command: the test record may lose it only once the
    // instrument has been reached.
    EXPECT_EQ(test->pathDevice, "/media/zl/3.LOG");
    EXPECT_THROW(UsbDeviceService::updateConfig(device), StateError);
    EXPECT_THROW(UsbDeviceService::updateDeviceTime(device), StateError);
}

}  // namespace
}  // namespace zelmor
