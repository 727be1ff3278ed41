#pragma once

#include <span>
#include <vector>

#include <QDateTime>

#include "domain/models/device_model.h"
#include "domain/models/test_model.h"

namespace zelmor {

// The three commands the program sends to an instrument. Sending is fire-and-forget: the
// packet goes to the transport's worker and nothing waits for the instrument.
class UsbDeviceService {
public:
    static constexpr int kConfigCommand = 0x01;
    static constexpr int kDeleteTestCommand = 0x02;
    static constexpr int kSetClockCommand = 0x04;

    // Writes the record's current language, inactivity time and temperature unit.
    static void updateConfig(const DeviceModel& device);
    // Deletes the test from the instrument's memory; the test stops counting as stored there at
    // once.
    static void deleteTest(const DeviceModel& device, TestModel& test);
    // Sets the instrument's clock to the computer's local wall-clock time.
    static void updateDeviceTime(const DeviceModel& device);

    // The payloads, command byte first.
    static std::vector<int> configPayload(const DeviceModel& device);
    static std::vector<int> deleteTestPayload(const TestModel& test);
    // Instruments keep no time zone: they get the local reading counted as if it were UTC.
    static std::vector<int> clockPayload(const QDateTime& now);

    // Frames the payload and hands it to the transport for the device's endpoint. A device
    // without an endpoint raises a StateError and nothing is sent.
    static void _sendCommand(const DeviceModel& device, std::span<const int> payload);
};

}  // namespace zelmor
