#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QDateTime>

#include "domain/models/device_model.h"
#include "domain/models/test_model.h"

namespace zelmor {

class KovuCommUsb;

// The three commands the program sends to an instrument. A command goes to the transport's
// worker and nothing here waits for the instrument; but each one either reaches the open port
// or fails visibly: a command that could not be written shows a notification.
class UsbDeviceService {
public:
    static constexpr int kConfigCommand = 0x01;
    static constexpr int kDeleteTestCommand = 0x02;
    static constexpr int kSetClockCommand = 0x04;

    // Told, on the user-interface thread, whether the command was written to the open port.
    using SentHandler = std::function<void(bool sent)>;

    // Writes the record's current language, inactivity time and temperature unit.
    static void updateConfig(const DeviceModel& device);
    // Asks the instrument to delete the test from its memory. The test still counts as stored
    // there: only the instrument can say that it is gone (DeviceTestEraser waits for that).
    // `onSent` is told whether the command went out; without it a failure is shown.
    static void deleteTest(const DeviceModel& device, const TestModel& test,
                           SentHandler onSent = {});
    // Sets the instrument's clock to the computer's local wall-clock time.
    static void updateDeviceTime(const DeviceModel& device);
    // The same over a given transport (the registry's own).
    static void updateDeviceTime(const DeviceModel& device, KovuCommUsb& usb);

    // The payloads, command byte first.
    static std::vector<int> configPayload(const DeviceModel& device);
    static std::vector<int> deleteTestPayload(const TestModel& test);
    // Instruments keep no time zone: they get the local reading counted as if it were UTC.
    static std::vector<int> clockPayload(const QDateTime& now);

    // How notifications name an instrument: its model and, once known, its serial number.
    static std::string deviceLabel(const DeviceModel& device);

    // Frames the payload and hands it to the transport for the device's endpoint; `onSent`
    // learns whether it was written. A device without an endpoint raises a StateError and
    // nothing is sent.
    static void _sendCommand(const DeviceModel& device, std::span<const int> payload,
                             SentHandler onSent, KovuCommUsb& usb);
};

}  // namespace zelmor
