// The device link end to end: zelmor-sim stands for a plugged instrument on a pseudo-terminal,
// the scripted monitor library reports it, and the program's own transport, registry and test
// file service run as in the window (the POSIX serial backend, the real polling interval).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/storage/local_storage_service.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "support/alert_recorder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A running simulator and the lines it printed.
class Simulator {
public:
    Simulator(const QStringList& arguments) {
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(QStringLiteral(ZELMOR_SIM_PATH), arguments);
        _started = _process.waitForStarted(5000);
    }
    ~Simulator() {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            if (!_process.waitForFinished(5000)) _process.kill();
        }
    }
    bool started() const { return _started; }

    // Waits until a printed line contains `text`; returns that line.
    std::optional<std::string> waitForLine(const std::string& text, int timeoutMs = 15000) {
        const bool found = QTest::qWaitFor(
            [&] {
                _output += _process.readAll().toStdString();
                return _output.find(text, _consumed) != std::string::npos;
            },
            timeoutMs);
        if (!found) return std::nullopt;
        const std::size_t at = _output.find(text, _consumed);
        const std::size_t begin = _output.rfind('\n', at) == std::string::npos
                                      ? 0
                                      : _output.rfind('\n', at) + 1;
        const std::size_t end = _output.find('\n', at);
        _consumed = end == std::string::npos ? _output.size() : end;
        return _output.substr(begin, end - begin);
    }
    std::string output() {
        _output += _process.readAll().toStdString();
        return _output;
    }

private:
    QProcess _process;
    bool _started = false;
    std::string _output;
    std::size_t _consumed = 0;
};

class DeviceLinkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The process-wide USB link remembers every endpoint it has seen, and a new simulator
        // gets the pseudo-terminal path of the previous one: one case per process (as ctest
        // runs them).
        static int casesInThisProcess = 0;
        if (++casesInThisProcess > 1) GTEST_SKIP() << "run one case per process";
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        monitorFile = root / "monitor.json";
        drive = root / "drive";
        fs::create_directories(drive);
        // The transport is the process-wide one, configured as the demo configures it.
        setenv("ZELMOR_USB_MONITOR_LIB", ZELMOR_SCRIPTED_MONITOR_PATH, 1);
        setenv("ZELMOR_USB_MONITOR_SCRIPT", monitorFile.c_str(), 1);
        setenv("ZELMOR_SERIAL_BACKEND", "posix", 1);
        storage = std::make_unique<LocalStorageService>(root / "boxes");
        storage->initUser();
        files = std::make_unique<FileService>(root / "docs");
        files->init();
        tests = std::make_unique<TestFileService>(*files, 0ms);
        registry = std::make_unique<DeviceService>(*storage, *tests, KovuCommUsb::instance());
        registry->_init();
        KovuCommUsb::init();
        ASSERT_TRUE(QTest::qWaitFor([] { return KovuCommUsb::instance().isRunning(); }, 5000))
            << KovuCommUsb::instance().failureReason();
    }

    QStringList simArguments(int tests, std::optional<int> unplugAfter = std::nullopt) const {
        QStringList arguments{"--model",        "TALON15",
                              "--serial",       "ZLM-0001",
                              "--drive",        QString::fromStdString(drive.string()),
                              "--tests",        QString::number(tests),
                              "--monitor-file", QString::fromStdString(monitorFile.string())};
        if (unplugAfter) arguments << "--unplug-after" << QString::number(*unplugAfter);
        return arguments;
    }

    DevicePtr waitForDevice(const std::string& serial, int timeoutMs = 20000) {
        DevicePtr found;
        QTest::qWaitFor(
            [&] {
                for (const DevicePtr& device : registry->devices()) {
                    if (device->serialNumber == serial) found = device;
                }
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    QTemporaryDir temp;
    fs::path root;
    fs::path monitorFile;
    fs::path drive;
    std::unique_ptr<LocalStorageService> storage;
    std::unique_ptr<FileService> files;
    std::unique_ptr<TestFileService> tests;
    std::unique_ptr<DeviceService> registry;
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
