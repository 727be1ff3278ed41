// The notice for a serial port that may not be opened: shown for a refusal for lack of
// permission only, once per instrument, on the program's own notification path.

#include <gtest/gtest.h>

#include "kovu_comm_usb/serial_port_access_notice.h"
#include "support/alert_recorder.h"

namespace zelmor {
namespace {

// Feeds a series of failed connections to one SerialPortAccessNotice and checks both what handle
// returns and which alerts reach the recorder. The notice remembers whom it has told, so each
// result depends on the calls before it. The helper fixes vid and pid, leaving hardware id, port
// and kind of refusal to vary.
KovuCommConnectionFailedResult failure(const std::string& hardwareId, const std::string& comPort,
                                       bool accessDenied) {
    KovuUsbDeviceModel device;
    device.vid = "0483";
    device.pid = "8312";
    device.comPort = comPort;
    device.hardwareId = hardwareId;
    return {device, accessDenied ? "Permission denied" : "No such file or directory", accessDenied};
}

TEST(SerialPortAccessNotice, TellsOncePerInstrumentAndOnlyForPermission) {
    struct Case {
        const char* what;
        KovuCommConnectionFailedResult failure;
        bool told;
    };
    // Keep the order: a quiet repeat needs its told row first. The hardware id outweighs the port,
    // so USB\A stays quiet on ttyACM3 while USB\B is told on ttyACM0.
    const Case cases[] = {
        {"first refusal of an instrument", failure("USB\\A", "/dev/ttyACM0", true), true},
        {"the same instrument again", failure("USB\\A", "/dev/ttyACM0", true), false},
        {"the same instrument plugged in elsewhere", failure("USB\\A", "/dev/ttyACM3", true),
         false},
        {"another instrument on the same port", failure("USB\\B", "/dev/ttyACM0", true), true},
        {"a failure that is not about permission", failure("USB\\C", "/dev/ttyACM1", false), false},
        {"an instrument without a hardware id", failure("", "/dev/ttyACM2", true), true},
        {"the same port of that one again", failure("", "/dev/ttyACM2", true), false},
    };
    AlertRecorder alerts;
    SerialPortAccessNotice notice;
    for (const Case& c : cases) {
        EXPECT_EQ(notice.handle(c.failure), c.told) << c.what;
    }
    // Three matches the rows marked true; comparing the full list after settle also catches a
    // surplus fourth alert.
    ASSERT_TRUE(alerts.waitFor(3));
    alerts.settle();
    const std::vector<AlertRecorder::Alert> expected(
        3, {ResponseStatusEnum::failed, SerialPortAccessNotice::kText});
    EXPECT_EQ(alerts.alerts(), expected);
}

}  // namespace
}  // namespace zelmor
