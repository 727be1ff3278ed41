#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/extensions/test_list_extension.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "core/storage/local_storage_service.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/new_tests_notice.h"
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
    // A new instrument is announced by its first status, not by a notification. The clock
    // command sent at registration cannot reach a port over this transport (never started),
    // and says so rather than passing for sent.
    alerts.settle();
    EXPECT_EQ(
        alerts.alerts(),
        (Alerts{{Status::failed, "Não foi possível acertar o relógio do dispositivo TALON15"}}));
    // Saved at once: closed now, the program still knows the instrument at the next start.
    restart();
    const DevicePtr remembered = only();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->modelVersion, DeviceModelVersionEnum::megohmmeterTalon15);
    EXPECT_EQ(remembered->connectionMode, DeviceConnectionModeEnum::history);
}

// Its first status gives the instrument its serial number: the stored history learns it, and
// tests read from its drive before then are tied to it now.
TEST_F(DeviceRegistryTest, TheFirstStatusSavesTheSerialNumberAndTiesTheTestsReadBeforeIt) {
    const fs::path drive = root / "drive";
    for (std::uint32_t index : {1u, 2u}) {
        TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
            .serialNumber("ZLM-0001")
            .index(index)
            .writeTo(drive / (std::to_string(index) + ".LOG"));
    }
    const auto connected =
        endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected, drive.string());
    plug(connected);
    const DevicePtr device = only();
    // The drive is read (one second after the plug) before any status has come.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tests->tests().size() == 2 && !tests->isBusy(); }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(device->tests->empty());

    // A stray start byte with a large length comes first (the port was opened in the middle of
    // a packet); the one status behind it still gets through.
    std::vector<std::uint8_t> chunk{0x5A, 0xF0, 0x01};
    const std::vector<std::uint8_t> status = statusPacket("ZLM-0001", 2, true);
    chunk.insert(chunk.end(), status.begin(), status.end());
    emit usb.streamData(KovuUsbSerialDataModel{connected, chunk});
    EXPECT_EQ(device->serialNumber, "ZLM-0001");
    EXPECT_EQ(device->tests->size(), 2u);

    restart();
    ASSERT_TRUE(only());
    EXPECT_EQ(only()->serialNumber, "ZLM-0001");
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
    ASSERT_TRUE(alerts.waitFor(3));
    // The first is the clock command of the registration, which this transport (never
    // started) cannot carry.
    EXPECT_EQ(
        alerts.alerts(),
        (Alerts{{Status::failed, "Não foi possível acertar o relógio do dispositivo VENTO8000"},
                {Status::failed, "Dispositivo VT-77 desconectado"},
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

// A plugged instrument offers the tests the computer does not have yet, and only those: one
// already downloaded is not counted, the offer follows a download made elsewhere, a click
// downloads exactly what was counted, then offers to open them; unplugged, the offer goes.
TEST_F(DeviceRegistryTest, APluggedInstrumentOffersItsNewTestsThenToOpenThem) {
    const fs::path drive = root / "drive";
    std::vector<TestLogBuilder> logs;
    for (std::uint32_t index : {1u, 2u, 3u}) {
        logs.push_back(TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
                           .serialNumber("ZLM-0001")
                           .index(index)
                           .name("ENSAIO " + std::to_string(index)));
        logs.back().writeTo(drive / (std::to_string(index) + ".LOG"));
    }
    // Test 1 was downloaded on an earlier day.
    downloadLogs("ZLM-0001", {logs[0]});

    std::vector<std::shared_ptr<const StandingNotice>> shown;
    std::vector<std::string> withdrawn;
    AppWrapCubit& notices = AppWrapCubit::instance();
    QObject::connect(&notices, &AppWrapCubit::noticeShown, registry.get(),
                     [&](std::shared_ptr<const StandingNotice> notice) { shown.push_back(notice); });
    QObject::connect(&notices, &AppWrapCubit::noticeWithdrawn, registry.get(),
                     [&](const std::string& id) { withdrawn.push_back(id); });
    std::vector<std::pair<DevicePtr, TestList>> opened;
    NewTestsNotice offer(*registry, *tests, notices,
                         [&](const DevicePtr& device, const TestList& list) {
                             opened.emplace_back(device, list);
                         });

    const auto connected =
        endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::connected, drive.string());
    plug(connected);
    emit usb.streamData(KovuUsbSerialDataModel{connected, statusPacket("ZLM-0001", 3, true)});
    const DevicePtr device = only();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->tests->size() == 3 && !shown.empty() &&
                                             shown.back()->actionText == "Baixar 2 ensaios novos"; },
                                5000));
    const std::string id = NewTestsNotice::noticeId(*device);
    EXPECT_EQ(shown.back()->id, id);
    EXPECT_EQ(shown.back()->record.status, Status::info);
    EXPECT_EQ(shown.back()->record.message,
              "TALON15 ZLM-0001 tem 2 ensaios que ainda não estão no seu computador");

    // Test 2 downloaded from the instrument's tab: one is left to offer.
    TestPtr second, third;
    for (const TestPtr& test : *device->tests) {
        if (test->index == 2) second = test;
        if (test->index == 3) third = test;
    }
    ASSERT_TRUE(second && third);
    tests->downloadFromDevice({second});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shown.back()->actionText == "Baixar 1 ensaio novo"; }, 5000));
    EXPECT_EQ(shown.back()->record.message,
              "TALON15 ZLM-0001 tem 1 ensaio que ainda não está no seu computador");

    // The click: test 3 alone is downloaded, then offered to open. The notice says so itself:
    // no second card repeats it over the window.
    const std::size_t before = shown.size();
    std::optional<AlertRecorder> alerts(std::in_place);
    shown.back()->action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.back()->actionText == "Abrir"; }, 5000));
    alerts->settle();
    EXPECT_EQ(alerts->alerts(), Alerts{});
    alerts.reset();
    EXPECT_GT(shown.size(), before);
    EXPECT_EQ(shown.back()->record.status, Status::success);
    EXPECT_EQ(shown.back()->record.message, "1 ensaio de TALON15 ZLM-0001 baixado");
    EXPECT_TRUE(third->isSavedLocal());
    EXPECT_EQ(fs::path(third->pathLocal), files->instrumentFolder("ZLM-0001") / "3.LOG");
    shown.back()->action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 2000));
    EXPECT_EQ(opened.front().first, device);
    EXPECT_EQ(opened.front().second, TestList{third});
    EXPECT_NE(std::find(withdrawn.begin(), withdrawn.end(), id), withdrawn.end());

    // Offered once per plug-in: nothing more while it stays plugged, whatever is published.
    const std::size_t settled = shown.size();
    tests->getAllFromFolder(drive, true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tests->isBusy(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(shown.size(), settled);

    // Unplugged and plugged again with a new recording on it: offered again; unplugged while
    // offered, the offer goes.
    plug(endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::disconnected, drive.string()));
    logs.push_back(TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
                       .serialNumber("ZLM-0001")
                       .index(4)
                       .name("ENSAIO 4"));
    logs.back().writeTo(drive / "4.LOG");
    plug(connected);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shown.size() > settled && shown.back()->actionText == "Baixar 1 ensaio novo"; },
        5000));
    withdrawn.clear();
    plug(endpoint("8314", "/dev/ttyACM0", KovuUsbConnectionStatusEnum::disconnected, drive.string()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::find(withdrawn.begin(), withdrawn.end(), id) != withdrawn.end(); },
        2000));
}

// The demo run twice: its simulated instruments write their tests anew, under the same numbers,
// each time the program starts. The second run's tests are downloaded beside the first run's,
// and the instrument's downloaded tests are both runs'.
TEST_F(DeviceRegistryTest, TheDemoRunTwiceDownloadsTheSecondRunBesideTheFirst) {
    constexpr int kTests = 6;
    const std::string serial = "ZD-MEG-0001";
    const fs::path drive = root / "drives" / serial;
    const std::int64_t firstRun = 1'797'370'339;
    // The demo's drive: years of history fixed by the seed, and the tests of today, which each
    // run records anew under the same numbers.
    const auto makeDrive = [&](std::int64_t startedAt) {
        fs::remove_all(drive);
        SimulatedDrive simulated;
        simulated.model = DeviceModelVersionEnum::megohmmeterTalon15;
        simulated.serialNumber = serial;
        simulated.seed = 7;
        simulated.start = startedAt;
        simulated.count = kTests;
        EXPECT_EQ(writeSimulatedLogs(drive, simulated), kTests);
        std::map<std::string, QByteArray> bytes;
        for (const auto& entry : fs::directory_iterator(drive)) {
            QFile file(QString::fromStdString(entry.path().string()));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bytes[entry.path().filename().string()] = file.readAll();
        }
        return bytes;
    };
    const auto run = [&](std::size_t expectedTests) {
        // What the demo does at each start: the drive made anew, the instrument plugged in.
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
    const auto firstDrive = makeDrive(firstRun);
    run(kTests);
    if (HasFatalFailure())
        return;

    // The program started again, a minute later: its tests read from the tests folder first.
    registry.reset();
    tests = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
    restart();
    tests->init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tests->tests().size() == kTests; }, 5000));
    const auto secondDrive = makeDrive(firstRun + 60);
    std::set<int> recordedAgain;
    for (const auto& [name, bytes] : secondDrive)
        if (firstDrive.at(name) != bytes)
            recordedAgain.insert(std::stoi(name));
    // Today's tests are recorded anew; the history is the same recordings, already downloaded.
    ASSERT_FALSE(recordedAgain.empty());
    const std::size_t expected = kTests + recordedAgain.size();
    run(expected);
    if (HasFatalFailure())
        return;

    const DevicePtr device = only();
    EXPECT_EQ(TestListExtension::getSavedLocal(*device->tests).size(), expected);
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(files->instrumentFolder(serial)))
        stored.push_back(entry.path().filename().string());
    EXPECT_EQ(stored.size(), expected);
    for (int index = 1; index <= kTests; ++index) {
        const std::string plain = std::to_string(index) + ".LOG";
        EXPECT_EQ(std::count(stored.begin(), stored.end(), plain), 1) << plain;
        EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                                [&](const std::string& name) {
                                    return name.starts_with(std::to_string(index) + "-");
                                }),
                  recordedAgain.count(index) ? 1 : 0)
            << index;
    }
}

}  // namespace
}  // namespace zelmor
