// The device link end to end: zelmor-sim stands for a plugged instrument on a pseudo-terminal,
// the scripted monitor library reports it, and the program's own transport, registry and test
// file service run as in the window (the POSIX serial backend, the real polling interval).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "kovu_comm_usb/usb_device_service.h"
#include "support/alert_recorder.h"
#include "support/simulated_instrument.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DeviceLinkEndToEnd : public SimulatedInstrumentTest {
protected:
    DevicePtr waitForDevice(const std::string& serial, int timeoutMs = 20000) {
        DevicePtr found;
        (void)QTest::qWaitFor(
            [&] {
                for (const DevicePtr& device : registry->devices()) {
                    if (device->serialNumber == serial) found = device;
                }
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
};

TEST_F(DeviceLinkEndToEnd, AnInstrumentIsRegisteredDecodedAndGivenItsTests) {
    Simulator sim(simArguments(4));
    ASSERT_TRUE(sim.started());
    const DevicePtr device = waitForDevice("ZLM-0001");
    ASSERT_TRUE(device) << sim.output();
    EXPECT_EQ(device->type, DeviceTypeEnum::megohmmeter);
    EXPECT_EQ(device->modelVersion, DeviceModelVersionEnum::megohmmeterTalon15);
    EXPECT_EQ(device->connectionMode, DeviceConnectionModeEnum::usb);
    EXPECT_TRUE(device->hasLoadUsbData);
    EXPECT_EQ(device->testsNumber, 4);
    ASSERT_TRUE(device->version && device->system && device->calibration);
    EXPECT_FALSE(device->calibration->certificateId.empty());

    // The clock was set with the local wall-clock time, counted as if it were UTC.
    const std::optional<std::string> clock = sim.waitForLine("clock set to ");
    ASSERT_TRUE(clock) << sim.output();
    const std::int64_t sent =
        std::stoll(clock->substr(clock->find("clock set to ") + std::string("clock set to ").size()));
    const QDateTime now = QDateTime::currentDateTime();
    const std::int64_t localAsUtc = now.toMSecsSinceEpoch() + now.offsetFromUtc() * 1000LL;
    EXPECT_LT(std::llabs(localAsUtc - sent), 60'000) << *clock;

    // The drive's tests are read and attached to the instrument.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 4; }, 10000))
        << device->tests->size();
    for (const TestPtr& test : *device->tests) {
        EXPECT_EQ(fs::path(test->pathDevice).parent_path(), drive);
    }
}

TEST_F(DeviceLinkEndToEnd, CommandsReachTheInstrument) {
    Simulator sim(simArguments(3));
    const DevicePtr device = waitForDevice("ZLM-0001");
    ASSERT_TRUE(device) << sim.output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 3; }, 10000));

    // A configuration change is reported back by the instrument's next status.
    device->system->inactivityTime = 25;
    UsbDeviceService::updateConfig(*device);
    device->system->inactivityTime = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->system->inactivityTime == 25; }, 15000))
        << sim.output();

    // Deleting a test on the instrument removes its log from the drive.
    const TestPtr test = device->tests->front();
    const fs::path log = test->pathDevice;
    UsbDeviceService::deleteTest(*device, *test);
    EXPECT_TRUE(test->pathDevice.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fs::exists(log); }, 10000)) << sim.output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->testsNumber == 2; }, 15000));
}

TEST_F(DeviceLinkEndToEnd, APulledCableTurnsTheInstrumentIntoHistoryThatSurvivesARestart) {
    AlertRecorder alerts;
    {
        Simulator sim(simArguments(1, 6));
        const DevicePtr device = waitForDevice("ZLM-0001");
        ASSERT_TRUE(device) << sim.output();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return device->connectionMode == DeviceConnectionModeEnum::history; }, 20000))
            << sim.output();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& alert : alerts.alerts()) {
                if (alert.second == "Dispositivo ZLM-0001 desconectado") return true;
            }
            return false;
        },
        5000));

    // A restart finds the instrument in the stored history.
    DeviceService restarted(*storage, *tests, KovuCommUsb::instance());
    restarted._init();
    ASSERT_EQ(restarted.devices().size(), 1u);
    EXPECT_EQ(restarted.devices().front()->serialNumber, "ZLM-0001");
    EXPECT_EQ(restarted.devices().front()->connectionMode, DeviceConnectionModeEnum::history);
}

}  // namespace
}  // namespace zelmor
