// The device link end to end: zelmor-sim stands for a plugged instrument on a pseudo-terminal,
// the scripted monitor library reports it, and the program's own transport, registry and test
// file service run as in the window (the POSIX serial backend, the real polling interval).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "kovu_comm_usb/device_test_eraser.h"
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

    // Deleting a test on the instrument removes its log from the drive; the test counts as
    // erased once the instrument has done it, not when the command leaves.
    AlertRecorder alerts;
    const TestPtr test = device->tests->front();
    const fs::path log = test->pathDevice;
    DeviceTestEraser eraser(*tests);
    std::optional<bool> erased;
    eraser.erase(device, test, [&](bool done) { erased = done; });
    EXPECT_FALSE(test->pathDevice.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return erased.has_value(); }, 10000)) << sim.output();
    EXPECT_TRUE(*erased);
    EXPECT_FALSE(fs::exists(log));
    EXPECT_TRUE(test->pathDevice.empty());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              AlertRecorder::Alert(ResponseStatusEnum::success,
                                   "Ensaio " + test->name + " excluído com sucesso"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->testsNumber == 2; }, 15000));

    // A drive whose change the computer does not see (a cached listing): the instrument's
    // test count confirms the deletion. Here the eraser is not told where the log lies.
    const TestPtr second = device->tests->at(1);
    const fs::path secondLog = second->pathDevice;
    second->pathDevice.clear();
    erased.reset();
    eraser.erase(device, second, [&](bool done) { erased = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return erased.has_value(); }, 10000)) << sim.output();
    EXPECT_TRUE(*erased);
    EXPECT_EQ(device->testsNumber, 1);
    EXPECT_FALSE(fs::exists(secondLog));
}

// The delete command names a number only: when the drive's file under the listed path holds
// another recording than the one listed (the instrument recorded anew under that number since
// the list was made), nothing is sent and the new recording stays.
TEST_F(DeviceLinkEndToEnd, ADeleteNeverErasesARecordingOtherThanTheListedOne) {
    Simulator sim(simArguments(2));
    const DevicePtr device = waitForDevice("ZLM-0001");
    ASSERT_TRUE(device) << sim.output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 2; }, 10000));

    const TestPtr listed = device->tests->front();
    const fs::path log = listed->pathDevice;
    const fs::path other = device->tests->at(1)->pathDevice;
    fs::copy_file(other, log, fs::copy_options::overwrite_existing);
    const auto newRecording = fs::file_size(log);

    AlertRecorder alerts;
    DeviceTestEraser eraser(*tests);
    std::optional<bool> erased;
    eraser.erase(device, listed, [&](bool done) { erased = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return erased.has_value(); }, 10000)) << sim.output();
    EXPECT_FALSE(*erased);
    EXPECT_EQ(sim.output().find("delete"), std::string::npos) << sim.output();
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log), newRecording);
    EXPECT_EQ(listed->pathDevice, log.string());
    EXPECT_EQ(device->testsNumber, 2);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              AlertRecorder::Alert(ResponseStatusEnum::failed,
                                   "Ensaio " + listed->name + " não foi excluído do dispositivo"));
}

// An instrument that does not erase, a language the program cannot read and a command around
// an unplug: nothing is shown as done that was not, and nothing unread is written back.
TEST_F(DeviceLinkEndToEnd, WhatTheInstrumentDidNotTakeIsNeverShownAsDone) {
    Simulator sim(
        simArguments(2, 18, {"--refuse-deletes", "--language", "7", "--status-every", "1"}));
    const DevicePtr device = waitForDevice("ZLM-0001");
    ASSERT_TRUE(device) << sim.output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 2; }, 10000));
    EXPECT_EQ(device->unknownLanguageCode, std::optional<std::uint8_t>(7));

    // Another setting changes: the instrument gets its own language byte back.
    device->system->inactivityTime = 25;
    UsbDeviceService::updateConfig(*device);
    const std::optional<std::string> config = sim.waitForLine("config ");
    ASSERT_TRUE(config) << sim.output();
    EXPECT_NE(config->find("language=7 inactivity=25"), std::string::npos) << *config;

    // The instrument ignores the delete: after a few seconds the program says so, and the
    // test is still listed as on the instrument.
    AlertRecorder alerts;
    const TestPtr test = device->tests->front();
    DeviceTestEraser eraser(*tests);
    std::optional<bool> erased;
    eraser.erase(device, test, [&](bool done) { erased = done; });
    ASSERT_TRUE(sim.waitForLine("refused")) << sim.output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return erased.has_value(); }, 10000));
    EXPECT_FALSE(*erased);
    EXPECT_TRUE(fs::exists(test->pathDevice));
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(
        alerts.alerts().back(),
        AlertRecorder::Alert(ResponseStatusEnum::failed,
                             "O dispositivo não confirmou a exclusão do ensaio " + test->name));

    // Unplugged: a command for its port fails visibly.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device->connectionMode == DeviceConnectionModeEnum::history; }, 20000))
        << sim.output();
    std::optional<bool> deleteSent;
    UsbDeviceService::deleteTest(*device, *test, [&](bool sent) { deleteSent = sent; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deleteSent.has_value(); }, 5000));
    EXPECT_FALSE(*deleteSent);
    UsbDeviceService::updateConfig(*device);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& alert : alerts.alerts()) {
                if (alert.second ==
                    "Não foi possível enviar as configurações ao dispositivo TALON15 ZLM-0001")
                    return true;
            }
            return false;
        },
        5000));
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
