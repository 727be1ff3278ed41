#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/extensions/test_list_extension.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/state/navigation_controller.h"
#include "core/storage/local_storage_service.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "simulated_logs.h"
#include "support/alert_recorder.h"
#include "support/temporary_services.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using Alerts = std::vector<AlertRecorder::Alert>;
using Status = ResponseStatusEnum;

KovuUsbDeviceModel endpoint(std::string pid, std::string comPort, KovuUsbConnectionStatusEnum status,
                            std::string drive = {}) {
    KovuUsbDeviceModel usb;
    usb.vid = "2E8A";
    usb.pid = std::move(pid);
    usb.comPort = std::move(comPort);
    usb.hardwareId = "USB\\VID_2E8A&PID_" + usb.pid + "\\1";
    usb.driveLetter = std::move(drive);
    usb.status = status;
    return usb;
}

// A status packet with the fields a registry test looks at; the rest zero.
std::vector<std::uint8_t> statusPacket(const std::string& serial, std::uint32_t testsNumber,
                                       bool withTemperature) {
    std::vector<int> payload{0x01};
    for (std::size_t i = 0; i < 12; ++i) payload.push_back(i < serial.size() ? serial[i] : 0);
    for (int v : {1, 4, 7, 0}) payload.push_back(v);  // firmware 1.4.7, reserved
    for (int shift : {0, 8, 16, 24}) payload.push_back(static_cast<int>((testsNumber >> shift) & 0xFF));
    for (int i = 0; i < 4; ++i) payload.push_back(0);  // memory 0.0 %
    payload.push_back(0);                              // portuguese
    payload.push_back(10);                             // inactivity
    for (int i = 0; i < 11 + 8; ++i) payload.push_back(0);
    if (withTemperature) payload.push_back(2);  // fahrenheit
    return KovuProtocolHelper::buildUsbPacket(payload);
}

class DeviceRegistryTest : public TemporaryServicesTest {
protected:
    void SetUp() override { startServices(usb); }

    void restart() { restartRegistry(usb); }

    DevicePtr only() const {
        EXPECT_EQ(registry->devices().size(), 1u);
        return registry->devices().empty() ? nullptr : registry->devices().front();
    }

    void plug(const KovuUsbDeviceModel& usbEndpoint) {
        emit usb.streamDevices(usbEndpoint);
        QCoreApplication::processEvents();
    }

    // Not started: the registry is driven through the transport's own signals.
    KovuCommUsb usb;
};

TEST_F(DeviceRegistryTest, StartsEmptyWithoutHistory) {
    EXPECT_TRUE(registry->devices().empty());
    EXPECT_TRUE(devicesHistory(registry->devices()).empty());
}

TEST_F(DeviceRegistryTest, RegistersAConnectedInstrumentByItsProductIdentifier) {
    AlertRecorder alerts;
    QSignalSpy published(registry.get(), &DeviceService::streamDevices);
    plug(endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::discovered));
    plug(endpoint("FFFF", "/dev/ttyACM1", KovuUsbConnectionStatusEnum::connected));
    EXPECT_TRUE(registry->devices().empty());

    plug(endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected));
    const DevicePtr device = only();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->type, DeviceTypeEnum::megohmmeter);
    EXPECT_EQ(device->modelVersion, DeviceModelVersionEnum::megohmmeterTalon15);
    EXPECT_EQ(device->connectionMode, DeviceConnectionModeEnum::usb);
    EXPECT_EQ(device->usb->comPort, "/dev/ttyACM0");
    ASSERT_TRUE(published.count() > 0 || published.wait(1000));
    // A new instrument is announced by its first status, not by a notification; nor is it
    // saved before that.
    alerts.settle();
    EXPECT_EQ(alerts.alerts(), Alerts{});
    EXPECT_TRUE(storage->getList(LocalStorageService::kDevicesKey).empty());
}

TEST_F(DeviceRegistryTest, StatusPacketsSplitAcrossChunksAreDecodedIntoTheRecord) {
    const auto usbEndpoint = endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected);
    plug(usbEndpoint);
    const DevicePtr device = only();
    const std::vector<std::uint8_t> packet = statusPacket("ZLM-0001", 12, true);
    // Noise, then the packet in two chunks split in the middle of the serial number.
    std::vector<std::uint8_t> first{0x00, 0x13};
    first.insert(first.end(), packet.begin(), packet.begin() + 7);
    std::vector<std::uint8_t> second(packet.begin() + 7, packet.end());
    for (const auto& chunk : {first, second}) {
        emit usb.streamData(KovuUsbSerialDataModel{usbEndpoint, chunk});
    }
    EXPECT_EQ(device->serialNumber, "ZLM-0001");
    EXPECT_EQ(device->testsNumber, 12);
    EXPECT_TRUE(device->hasLoadUsbData);
    EXPECT_EQ(device->system->inactivityTime, 10);
    EXPECT_EQ(device->system->temperatureUnit, TemperatureUnitEnum::fahrenheit);

    // Bytes of an endpoint without a record are dropped.
    emit usb.streamData(KovuUsbSerialDataModel{
        endpoint("8314", "/dev/ttyACM9", KovuUsbConnectionStatusEnum::connected),
        statusPacket("OTHER", 1, true)});
    EXPECT_EQ(device->serialNumber, "ZLM-0001");
}

TEST_F(DeviceRegistryTest, UnplugAndReplugKeepOneRecordAndTheHistorySurvivesARestart) {
    AlertRecorder alerts;
    const auto connected = endpoint("8316", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected);
    plug(connected);
    emit usb.streamData(KovuUsbSerialDataModel{connected, statusPacket("VT-77", 3, false)});

    auto disconnected = connected;
    disconnected.status = KovuUsbConnectionStatusEnum::disconnected;
    plug(disconnected);
    const DevicePtr device = only();
    EXPECT_EQ(device->connectionMode, DeviceConnectionModeEnum::history);
    EXPECT_EQ(device->usb->status, KovuUsbConnectionStatusEnum::disconnected);

    plug(connected);
    EXPECT_EQ(only(), device);
    EXPECT_EQ(device->connectionMode, DeviceConnectionModeEnum::usb);
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts(), (Alerts{{Status::failed, "Dispositivo VT-77 desconectado"},
                                       {Status::success, "Dispositivo VT-77 conectado"}}));

    // The same instrument on another port is another record; the first stays.
    auto otherPort = connected;
    otherPort.comPort = "/dev/ttyACM1";
    plug(otherPort);
    ASSERT_EQ(registry->devices().size(), 2u);
    EXPECT_EQ(devicesUsb(registry->devices()).size(), 2u);
    disconnected.comPort = "/dev/ttyACM1";
    plug(disconnected);

    restart();
    ASSERT_EQ(registry->devices().size(), 2u);
    for (const DevicePtr& remembered : registry->devices()) {
        EXPECT_EQ(remembered->connectionMode, DeviceConnectionModeEnum::history);
        EXPECT_EQ(remembered->type, DeviceTypeEnum::ttr);
    }
    EXPECT_EQ(registry->devices().front()->serialNumber, "VT-77");
}

TEST_F(DeviceRegistryTest, StoredRecordsThatDoNotConvertAreSkippedAndUsbIsLoadedAsHistory) {
    DeviceModel stored;
    stored.serialNumber = "KEEP";
    stored.type = DeviceTypeEnum::groundMeter;
    stored.modelVersion = DeviceModelVersionEnum::groundMeterQuill;
    stored.connectionMode = DeviceConnectionModeEnum::usb;
    Json list = Json::array({stored.toJson(), Json{{"name", "no kind"}}, 42});
    storage->insertList(LocalStorageService::kDevicesKey, list);
    QSignalSpy failures(&KovuException::stream(), &KovuExceptionStream::handled);
    restart();
    const DevicePtr device = only();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->serialNumber, "KEEP");
    EXPECT_EQ(device->connectionMode, DeviceConnectionModeEnum::history);
    ASSERT_TRUE(failures.wait(1000));
    EXPECT_GE(failures.count(), 2);
}

TEST_F(DeviceRegistryTest, TestsReadFromTheDriveAreAttachedOnceByTheirSerialNumber) {
    const fs::path drive = root / "drive";
    for (std::uint32_t index : {1u, 2u}) {
        TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
            .serialNumber("ZLM-0001")
            .index(index)
            .writeTo(drive / (std::to_string(index) + ".LOG"));
    }
    TestLogBuilder::megohmmeter().serialNumber("SOMEONE-ELSE").index(5).writeTo(drive / "5.LOG");
    const auto connected = endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected,
                                    drive.string());
    plug(connected);
    emit usb.streamData(KovuUsbSerialDataModel{connected, statusPacket("ZLM-0001", 2, true)});
    const DevicePtr device = only();
    // The drive is read one second after the instrument was registered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 2; }, 5000));
    EXPECT_EQ(tests->tests().size(), 3u);

    // Reading the drive again attaches nothing twice.
    tests->getAllFromFolder(drive, true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tests->isBusy(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(device->tests->size(), 2u);
}

TEST_F(DeviceRegistryTest, CubitOpensDevicesAndTestsOnTheirRoutes) {
    AlertRecorder alerts;
    DeviceCubit cubit(*registry, *tests);
    EXPECT_EQ(cubit.state().devices, &registry->devices());
    EXPECT_TRUE(cubit.state().openTests->empty());

    auto device = std::make_shared<DeviceModel>(MegohmmeterModel());
    device->connectionMode = DeviceConnectionModeEnum::history;
    cubit.connect(device);
    EXPECT_EQ(cubit.state().device, device);
    EXPECT_EQ(NavigationController::currentPath(), "/app/devices/info");
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{
                  Status::info,
                  "Dispositivo em modo histórico. Algumas funcionalidades não estão disponíveis"}));

    std::vector<CubitStateStatusEnum> statuses;
    QObject::connect(&cubit, &CubitBase::changed,
                     [&] { statuses.push_back(cubit.state().status); });
    TestPtr test = makeTestForDeviceType(DeviceTypeEnum::megohmmeter);
    cubit.handleOpenTests({test});
    EXPECT_EQ(statuses, (std::vector<CubitStateStatusEnum>{CubitStateStatusEnum::loading,
                                                           CubitStateStatusEnum::initial}));
    EXPECT_EQ(cubit.state().openTests, TestList{test});
    EXPECT_EQ(NavigationController::currentPath(), "/app/devices/megohmmeter/test/result");

    const std::vector<std::pair<DeviceTypeEnum, std::string>> routes = {
        {DeviceTypeEnum::milliohmmeter, "/app/devices/milliohmmeter/test/result"},
        {DeviceTypeEnum::microohmmeter, "/app/devices/microohmmeter/test/result"},
        {DeviceTypeEnum::ttr, "/app/devices/ttr/test/result"},
        {DeviceTypeEnum::megohmmeter, "/app/devices/megohmmeter/test/result"},
        {DeviceTypeEnum::groundMeter, "/app/devices/ground-meter/test/result"},
    };
    for (const auto& [type, route] : routes) EXPECT_EQ(DeviceCubit::resultRoute(type), route);
}

// The demo run twice: its simulated instruments write their tests anew, under the same numbers,
// each time the program starts. The second run's tests are downloaded beside the first run's,
// and the instrument's downloaded tests are both runs'.
TEST_F(DeviceRegistryTest, TheDemoRunTwiceDownloadsTheSecondRunBesideTheFirst) {
    constexpr int kTests = 6;
    const std::string serial = "ZD-MEG-0001";
    const fs::path drive = root / "drives" / serial;
    const std::int64_t firstRun = 1'797'370'339;
    const auto run = [&](std::int64_t startedAt, std::size_t expectedTests) {
        // What the demo does at each start: the drive made anew, the instrument plugged in.
        fs::remove_all(drive);
        writeSimulatedLogs(drive, DeviceModelVersionEnum::megohmmeterTalon15, serial, kTests,
                           startedAt);
        const auto connected =
            endpoint("8314", "/dev/pts/4", KovuUsbConnectionStatusEnum::connected, drive.string());
        plug(connected);
        emit usb.streamData(KovuUsbSerialDataModel{connected, statusPacket(serial, kTests, true)});
        const DevicePtr device = only();
        ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == expectedTests; }, 5000))
            << device->tests->size();
        const TestList onInstrument = TestListExtension::getSavedDevice(*device->tests);
        ASSERT_EQ(onInstrument.size(), std::size_t(kTests));
        QSignalSpy finished(tests.get(), &TestFileService::operationFinished);
        tests->downloadFromDevice(onInstrument);
        ASSERT_TRUE(finished.wait(10000));
        for (const TestPtr& test : onInstrument)
            EXPECT_FALSE(test->pathLocal.empty());
        plug(endpoint("8314", "/dev/pts/4", KovuUsbConnectionStatusEnum::disconnected,
                      drive.string()));
    };
    run(firstRun, kTests);
    if (HasFatalFailure())
        return;

    // The program started again, a minute later: its tests read from the tests folder first.
    registry.reset();
    tests = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
    restart();
    tests->init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tests->tests().size() == kTests; }, 5000));
    run(firstRun + 60, 2 * kTests);
    if (HasFatalFailure())
        return;

    const DevicePtr device = only();
    EXPECT_EQ(TestListExtension::getSavedLocal(*device->tests).size(), std::size_t(2 * kTests));
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(files->instrumentFolder(serial)))
        stored.push_back(entry.path().filename().string());
    EXPECT_EQ(stored.size(), std::size_t(2 * kTests));
    for (int index = 1; index <= kTests; ++index) {
        const std::string plain = std::to_string(index) + ".LOG";
        EXPECT_EQ(std::count(stored.begin(), stored.end(), plain), 1) << plain;
        EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                                [&](const std::string& name) {
                                    return name.starts_with(std::to_string(index) + "-");
                                }),
                  1)
            << index;
    }
}

}  // namespace
}  // namespace zelmor
