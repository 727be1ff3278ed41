// KovuCommUsb end to end: the test monitor library loaded at run time as the program loads its
// monitor, real pseudo-terminals standing for instruments, the termios backend, and short polls.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/pty_pair.h"
#include "kovu_comm_usb/serial_port_access_notice.h"
#include "kovu_comm_usb/test_monitor_library.h"
#include "support/alert_recorder.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Status = KovuUsbConnectionStatusEnum;

// The diagnostic lines of the USB link, kept while a test runs.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        _previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(_previous); }

    static std::vector<std::string> usbLines() {
        std::lock_guard lock(mutex());
        return lines();
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category != nullptr &&
            std::string(context.category).starts_with("zelmor.usb")) {
            std::lock_guard lock(mutex());
            lines().push_back(message.toStdString());
        }
    }
    static std::mutex& mutex() {
        static std::mutex single;
        return single;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> single;
        return single;
    }

    QtMessageHandler _previous = nullptr;
};

Json endpoint(const std::string& comPort, const std::string& status,
              const std::string& pid = "8312") {
    return Json{{"comPort", comPort},
                {"hardwareId", "USB\\VID_0483&PID_" + pid + "\\" + comPort},
                {"vid", "0483"},
                {"pid", pid},
                {"driveLetter", "/media/tech/ZELMOR"},
                {"status", status}};
}

void listEndpoints(const std::vector<Json>& endpoints) {
    test_monitor_set_device_list(Json(endpoints).dump().c_str());
}

class KovuCommUsbLink : public ::testing::Test {
protected:
    void SetUp() override { test_monitor_reset(); }

    void TearDown() override {
        _link.reset();
        // Every text the library handed out went back to it exactly once.
        const TestMonitorStats stats = test_monitor_stats();
        EXPECT_EQ(stats.freed, stats.handedOut);
        EXPECT_EQ(stats.foreignFrees, 0);
    }

    KovuCommUsb& start(KovuCommUsb::Options options = {}) {
        if (options.libraryPath.empty()) {
            options.libraryPath = ZELMOR_TEST_MONITOR_LIB;
        }
        if (options.serialBackend.empty()) {
            options.serialBackend = "posix";
        }
        options.pollingInterval = 50ms;
        _link = std::make_unique<KovuCommUsb>(options);
        QObject::connect(_link.get(), &KovuCommUsb::streamDevices,
                         [this](const KovuUsbDeviceModel& device) { _devices.push_back(device); });
        QObject::connect(_link.get(), &KovuCommUsb::streamData,
                         [this](const KovuUsbSerialDataModel& data) {
                             _data.insert(_data.end(), data.data.begin(), data.data.end());
                             _dataPorts.push_back(data.device.comPort);
                         });
        QObject::connect(
            _link.get(), &KovuCommUsb::streamEvents,
            [this](const KovuUsbConnectionEventModel& event) { _events.push_back(event); });
        _link->start();
        return *_link;
    }

    // Lets `count` more polls of the library happen.
    void polls(int count) {
        const int target = test_monitor_stats().eventCalls + count;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return test_monitor_stats().eventCalls >= target; }, 5000));
        // The last poll's commands and their results have crossed both threads.
        QTest::qWait(100);
    }

    bool waitForDevices(std::size_t count) {
        return QTest::qWaitFor([&] { return _devices.size() >= count; }, 5000);
    }

    LogCapture _log;
    std::unique_ptr<KovuCommUsb> _link;
    std::vector<KovuUsbDeviceModel> _devices;
    Bytes _data;
    std::vector<std::string> _dataPorts;
    std::vector<KovuUsbConnectionEventModel> _events;
};

bool hasLine(const std::string& prefix) {
    for (const std::string& line : LogCapture::usbLines()) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

TEST_F(KovuCommUsbLink, StartsMonitoringOnceWithEmptyTextsAndPollsOnePeriodLater) {
    KovuCommUsb& link = start();
    EXPECT_TRUE(link.isRunning()) << link.failureReason();
    EXPECT_EQ(link.failureReason(), "");
    TestMonitorStats stats = test_monitor_stats();
    EXPECT_EQ(stats.startCalls, 1);
    EXPECT_EQ(stats.nonEmptyStarts, 0);
    EXPECT_EQ(stats.loggingCalls, 1);
    EXPECT_EQ(stats.loggingBeforeStart, 1);
    EXPECT_EQ(stats.listCalls, 0);
    link.start();  // a second start does nothing
    polls(2);
    stats = test_monitor_stats();
    EXPECT_EQ(stats.startCalls, 1);
    EXPECT_GE(stats.listCalls, 2);
}

TEST_F(KovuCommUsbLink, DiscoveredInstrumentIsOpenedOnceAndCarriesBytesBothWays) {
    testing::PtyPair pty;
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    KovuCommUsb& link = start();
    ASSERT_TRUE(waitForDevices(1));
    polls(3);  // still listed as discovered: no second connection, no second publication
    ASSERT_EQ(_devices.size(), 1u);
    EXPECT_EQ(_devices[0].status, Status::connected);
    EXPECT_EQ(_devices[0].comPort, pty.slaveName());
    EXPECT_EQ(_devices[0].driveLetter, "/media/tech/ZELMOR");
    EXPECT_TRUE(hasLine("Device connected " + _devices[0].uniqueKey()));
    ASSERT_EQ(link.knownDevices().size(), 1u);
    EXPECT_EQ(link.knownDevices()[0].status, Status::discovered);

    Bytes sent;
    for (int i = 0; i < 600; ++i) {
        sent.push_back(static_cast<std::uint8_t>(i));
    }
    pty.writeToProgram(Bytes(sent.begin(), sent.begin() + 100));
    pty.writeToProgram(Bytes(sent.begin() + 100, sent.end()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return _data.size() >= sent.size(); }, 5000));
    EXPECT_EQ(_data, sent);
    for (const std::string& port : _dataPorts) {
        EXPECT_EQ(port, pty.slaveName());
    }

    const Bytes packet = {0x5A, 0x02, 0x10, 0x00, 0x10, 0xA5};
    link.send(KovuUsbSerialDataModel{_devices[0], packet});
    EXPECT_EQ(pty.readFromProgram(packet.size(), 2s), packet);

    pty.closeMaster();
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(_devices[1].status, Status::disconnected);
    EXPECT_EQ(_devices[1].uniqueKey(), _devices[0].uniqueKey());
    EXPECT_TRUE(hasLine("Failed to connect to " + _devices[0].uniqueKey() +
                        " - Device disconnected unexpectedly: "));
    polls(2);
    // The monitor still lists it: it is tried again later, and a failed attempt is not
    // published again.
    EXPECT_EQ(_devices.size(), 2u);
}

// The pauses of the attempts to open an endpoint's port again, as the link logged them.
std::vector<int> retryPauses(const std::string& uniqueKey) {
    std::vector<int> pauses;
    const std::string prefix = "Retrying " + uniqueKey + " in ";
    for (const std::string& line : LogCapture::usbLines()) {
        if (line.starts_with(prefix))
            pauses.push_back(std::stoi(line.substr(prefix.size())));
    }
    return pauses;
}

// A port that could not be opened, or broke, while the monitor still lists its endpoint (a
// driver slow to settle, a glitch on the cable) is tried again with a growing pause until it
// opens or the endpoint leaves the listing. The port here is a link that points to a
// pseudo-terminal only when the test says so.
TEST_F(KovuCommUsbLink, APortThatFailedOrBrokeIsRetriedWhileListed) {
    QTemporaryDir dir;
    const std::string port = dir.filePath("ttyZELMOR0").toStdString();
    const Json listed = endpoint(port, "discovered");
    const std::string key = KovuUsbDeviceModel::fromJson(listed).uniqueKey();
    listEndpoints({listed});
    KovuCommUsb::Options options;
    options.firstRetryPause = 40ms;
    options.retryPauseLimit = 160ms;
    start(options);
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(_devices[0].status, Status::disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return retryPauses(key).size() >= 5; }, 5000));
    const std::vector<int> pauses = retryPauses(key);
    EXPECT_EQ(std::vector<int>(pauses.begin(), pauses.begin() + 5),
              (std::vector<int>{40, 80, 160, 160, 160}));
    EXPECT_EQ(_devices.size(), 1u);  // the failed attempts were not published

    // The port appears: an attempt opens it.
    testing::PtyPair first;
    ASSERT_EQ(::symlink(first.slaveName().c_str(), port.c_str()), 0);
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(_devices[1].status, Status::connected);

    // It breaks: published once, then opened again when it can be.
    ASSERT_EQ(::unlink(port.c_str()), 0);
    first.closeMaster();
    ASSERT_TRUE(waitForDevices(3));
    EXPECT_EQ(_devices[2].status, Status::disconnected);
    testing::PtyPair second;
    ASSERT_EQ(::symlink(second.slaveName().c_str(), port.c_str()), 0);
    ASSERT_TRUE(waitForDevices(4));
    EXPECT_EQ(_devices[3].status, Status::connected);
    second.writeToProgram({0x33});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_data.empty(); }, 3000));
    EXPECT_EQ(_data, Bytes{0x33});

    // Broken again, and gone from the listing: no more attempts.
    ASSERT_EQ(::unlink(port.c_str()), 0);
    second.closeMaster();
    ASSERT_TRUE(waitForDevices(5));
    listEndpoints({});
    polls(2);
    // An attempt already on its way when the listing changed may still end and be logged on
    // a loaded machine; then the attempts stop. Retrying pauses at most 160 ms, so 400 ms
    // without one means the link has stopped, and it must stay stopped.
    std::size_t attempts = retryPauses(key).size();
    for (int waited = 0; waited < 5000; waited += 400) {
        QTest::qWait(400);
        const std::size_t now = retryPauses(key).size();
        if (now == attempts)
            break;
        attempts = now;
    }
    QTest::qWait(500);
    EXPECT_EQ(retryPauses(key).size(), attempts);
    EXPECT_EQ(_devices.size(), 5u);
}

// A command either reaches an open port or its sender learns that it did not.
TEST_F(KovuCommUsbLink, EverySendIsAnsweredWrittenOrNot) {
    std::vector<KovuUsbSendOutcome> outcomes;
    const auto record = [&](const KovuUsbSendOutcome& outcome) { outcomes.push_back(outcome); };

    KovuCommUsb::Options withoutLibrary;
    withoutLibrary.libraryPath = "/nonexistent/libKovuCommUsbLib.so";
    start(withoutLibrary).send(KovuUsbSerialDataModel{}, record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 2000));
    EXPECT_FALSE(outcomes[0].delivered);
    EXPECT_FALSE(outcomes[0].error.empty());
    _link.reset();

    testing::PtyPair pty;
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    KovuCommUsb& link = start();
    ASSERT_TRUE(waitForDevices(1));
    const Bytes packet = {0x5A, 0x01, 0x04, 0xFC, 0xFF, 0xA5};
    link.send(KovuUsbSerialDataModel{_devices[0], packet}, record);
    EXPECT_EQ(pty.readFromProgram(packet.size(), 2s), packet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 2000));
    EXPECT_TRUE(outcomes[1].delivered);

    // Unplugged: the port is closed, and a command sent around the unplug says so.
    listEndpoints({endpoint(pty.slaveName(), "disconnected")});
    ASSERT_TRUE(waitForDevices(2));
    link.send(KovuUsbSerialDataModel{_devices[0], packet}, record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 3; }, 2000));
    EXPECT_FALSE(outcomes[2].delivered);
    EXPECT_EQ(outcomes[2].error, "Port is not open");
}

TEST_F(KovuCommUsbLink, EndpointListedConnectedIsOpenedOnlyWhenDiscovered) {
    testing::PtyPair pty;
    listEndpoints({endpoint(pty.slaveName(), "connected")});
    KovuCommUsb& link = start();
    polls(3);
    EXPECT_TRUE(_devices.empty());
    ASSERT_EQ(link.knownDevices().size(), 1u);
    EXPECT_EQ(link.knownDevices()[0].status, Status::connected);

    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(_devices[0].status, Status::connected);
    EXPECT_EQ(link.knownDevices()[0].status, Status::discovered);
}

TEST_F(KovuCommUsbLink, StatusTextsInAnyLetterCase) {
    struct Case {
        const char* status;
        bool opens;
        Status known;
    };
    const Case cases[] = {
        {"DISCOVERED", true, Status::discovered},      {"Discovered", true, Status::discovered},
        {"CONNECTED", false, Status::connected},       {"Connected", false, Status::connected},
        {"DISCONNECTED", false, Status::disconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        test_monitor_reset();
        _devices.clear();
        testing::PtyPair pty;
        listEndpoints({endpoint(pty.slaveName(), c.status)});
        KovuCommUsb& link = start();
        polls(2);
        ASSERT_EQ(link.knownDevices().size(), 1u);
        EXPECT_EQ(link.knownDevices()[0].status, c.known);
        EXPECT_EQ(_devices.size(), c.opens ? 1u : 0u);
        _link.reset();
    }
}

// A port file the running user may not open, as a USB serial port is for a user outside the
// group dialout. Root opens any file, so as root the case runs again in a child process of this
// executable as the user nobody, on the same file.
constexpr const char* kUnreadablePortVariable = "ZELMOR_TEST_UNREADABLE_PORT";
constexpr uid_t kNobody = 65534;

TEST_F(KovuCommUsbLink, PortWithoutPermissionGivesOneNoticeAndTheInstrumentIsNotOpened) {
    QTemporaryDir dir;
    std::string port;
    if (const char* given = std::getenv(kUnreadablePortVariable); given != nullptr) {
        port = given;
    } else {
        port = dir.filePath("ttyACM0").toStdString();
        // No read or write permission for anyone: only root gets past that.
        const int fd = ::open(port.c_str(), O_CREAT | O_WRONLY, 0);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(std::getenv(kUnreadablePortVariable), nullptr) << "still root in the child";
        ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kUnreadablePortVariable, QString::fromStdString(port));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(77);
            }
        });
        const QString name =
            QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=KovuCommUsbLink." + name});
        ASSERT_TRUE(child.waitForFinished(30000));
        const std::string output = child.readAll().toStdString();
        if (child.exitCode() == 77) {
            GTEST_SKIP() << "running as root and cannot switch to the user nobody (" << kNobody
                         << ") to be refused the port";
        }
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }

    AlertRecorder alerts;
    listEndpoints({endpoint(port, "discovered")});
    start();
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(_devices[0].status, Status::disconnected);
    // The developer log names the port and the system's reason.
    EXPECT_TRUE(
        hasLine("Failed to connect to " + _devices[0].uniqueKey() + " - " + std::strerror(EACCES)));
    ASSERT_TRUE(alerts.waitFor(1));

    // Unplugged and plugged in again: tried again, refused again, not told again.
    listEndpoints({endpoint(port, "disconnected")});
    polls(2);
    listEndpoints({endpoint(port, "discovered")});
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(_devices[1].status, Status::disconnected);
    alerts.settle();
    const std::vector<AlertRecorder::Alert> expected = {
        {ResponseStatusEnum::failed, SerialPortAccessNotice::kText}};
    EXPECT_EQ(alerts.alerts(), expected);
}

TEST_F(KovuCommUsbLink, EmptyListFiresNothing) {
    KovuCommUsb& link = start();
    polls(4);
    EXPECT_TRUE(_devices.empty());
    EXPECT_TRUE(_data.empty());
    EXPECT_TRUE(_events.empty());
    EXPECT_TRUE(link.knownDevices().empty());
}

TEST_F(KovuCommUsbLink, SameInstrumentModelOnTwoPortsIsTwoEndpoints) {
    testing::PtyPair first;
    testing::PtyPair second;
    listEndpoints(
        {endpoint(first.slaveName(), "discovered"), endpoint(second.slaveName(), "discovered")});
    KovuCommUsb& link = start();
    ASSERT_TRUE(waitForDevices(2));
    polls(2);
    ASSERT_EQ(_devices.size(), 2u);
    EXPECT_NE(_devices[0].uniqueKey(), _devices[1].uniqueKey());
    EXPECT_EQ(link.knownDevices().size(), 2u);

    second.writeToProgram({0x22});
    first.writeToProgram({0x11});
    ASSERT_TRUE(QTest::qWaitFor([&] { return _data.size() >= 2; }, 5000));
    std::map<std::string, int> bytesByPort;
    for (std::size_t i = 0; i < _dataPorts.size(); ++i) {
        bytesByPort[_dataPorts[i]] = _data[i];
    }
    EXPECT_EQ(bytesByPort[first.slaveName()], 0x11);
    EXPECT_EQ(bytesByPort[second.slaveName()], 0x22);
}

TEST_F(KovuCommUsbLink, MonitorSayingDisconnectedClosesThePortAndTellsTheListeners) {
    testing::PtyPair pty;
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    KovuCommUsb& link = start();
    ASSERT_TRUE(waitForDevices(1));

    listEndpoints({endpoint(pty.slaveName(), "disconnected")});
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(_devices[1].status, Status::disconnected);
    EXPECT_EQ(link.knownDevices()[0].status, Status::disconnected);
    // Closed: bytes sent now reach nobody.
    link.send(KovuUsbSerialDataModel{_devices[0], {0x01}});
    EXPECT_TRUE(pty.readFromProgram(1, 300ms).empty());

    // Plugged in again.
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    ASSERT_TRUE(waitForDevices(3));
    EXPECT_EQ(_devices[2].status, Status::connected);
}

TEST_F(KovuCommUsbLink, EndpointThatLeavesTheListKeepsItsStatus) {
    testing::PtyPair pty;
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    KovuCommUsb& link = start();
    ASSERT_TRUE(waitForDevices(1));
    listEndpoints({});
    polls(2);
    listEndpoints({endpoint(pty.slaveName(), "discovered")});
    polls(2);
    EXPECT_EQ(_devices.size(), 1u);
    ASSERT_EQ(link.knownDevices().size(), 1u);
    EXPECT_EQ(link.knownDevices()[0].status, Status::discovered);
}

TEST_F(KovuCommUsbLink, EventsAreReadWithTheirKindInAnyCase) {
    test_monitor_push_events(
        R"([{"comPort":"/dev/ttyACM0","hardwareId":"h","vid":"0483","pid":"8312","event":"CONNECTED"},)"
        R"({"comPort":"/dev/ttyACM1","hardwareId":"h","vid":"0483","pid":"8313","event":"Disconnected","driveLetter":"/media/x"}])");
    start();
    polls(2);
    ASSERT_EQ(_events.size(), 2u);
    EXPECT_EQ(_events[0].event, Status::connected);
    EXPECT_EQ(_events[0].driveLetter, "");
    EXPECT_EQ(_events[1].event, Status::disconnected);
    EXPECT_EQ(_events[1].driveLetter, "/media/x");
}

TEST_F(KovuCommUsbLink, EventTextsOfAtMostTwoCharactersAreNotDecoded) {
    // Each would fail to decode as an event array and end its poll before the device list.
    for (const char* text : {"", "[]", "{}", "x", "\xC3\xA9\xC3\xA9"}) {
        test_monitor_push_events(text);
    }
    start();
    polls(6);
    const TestMonitorStats stats = test_monitor_stats();
    EXPECT_EQ(stats.listCalls, stats.eventCalls);
    EXPECT_TRUE(_events.empty());
}

TEST_F(KovuCommUsbLink, MalformedTextsCostOnePollOnly) {
    struct Case {
        const char* what;
        const char* events;
        const char* list;  // nullptr: the library answers NULL
        bool listRead;     // the device list was asked for in that poll
    };
    const Case cases[] = {
        {"list not JSON", "[]", "[{", true},
        {"list not an array", "[]", R"({"comPort":"x"})", true},
        {"list element not an object", "[]", "[1]", true},
        {"list status unknown", "[]", R"([{"comPort":"x","status":"gone"}])", true},
        {"list text of wrong type", "[]", R"([{"comPort":5}])", true},
        {"list NULL", "[]", nullptr, true},
        {"events not JSON", "nope", "[]", false},
        {"event without its port",
         R"([{"hardwareId":"h","vid":"v","pid":"p","event":"connected"}])", "[]", false},
        {"event kind unknown",
         R"([{"comPort":"c","hardwareId":"h","vid":"v","pid":"p","event":"plugged"}])", "[]",
         false},
    };
    testing::PtyPair pty;
    const std::string good =
        Json(std::vector<Json>{endpoint(pty.slaveName(), "discovered")}).dump();
    KovuCommUsb& link = start();
    polls(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_monitor_push_events(c.events);
        test_monitor_set_device_list(c.list);
        const TestMonitorStats before = test_monitor_stats();
        // The bad answer is taken by exactly one poll.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return test_monitor_stats().eventCalls >= before.eventCalls + 1; }, 5000));
        test_monitor_set_device_list("[]");
        const TestMonitorStats after = test_monitor_stats();
        // Polls after the bad one read the list as usual.
        const int pollsAfter = after.eventCalls - before.eventCalls - 1;
        EXPECT_EQ(after.listCalls - before.listCalls, pollsAfter + (c.listRead ? 1 : 0));
        polls(1);
        EXPECT_TRUE(_devices.empty());
        EXPECT_TRUE(link.isRunning());
    }
    // And the next good answer is handled as usual.
    test_monitor_set_device_list(good.c_str());
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(_devices[0].status, Status::connected);
}

TEST_F(KovuCommUsbLink, WithoutALibraryThereIsNoUsbAndTheReasonSaysWhy) {
    struct Case {
        const char* what;
        std::string path;
        std::string reasonPart;
    };
    const Case cases[] = {
        {"missing file", "/nonexistent/libKovuCommUsbLib.so", "/nonexistent/libKovuCommUsbLib.so"},
        {"missing export", ZELMOR_TEST_MONITOR_LIB_WITHOUT_EXPORT, "close_com_port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KovuCommUsb::Options options;
        options.libraryPath = c.path;
        KovuCommUsb& link = start(options);
        EXPECT_FALSE(link.isRunning());
        EXPECT_NE(link.failureReason().find(c.reasonPart), std::string::npos)
            << link.failureReason();
        EXPECT_THROW(link.getDevices(), std::logic_error);
        link.send(KovuUsbSerialDataModel{});  // dropped, not a crash
        QTest::qWait(150);
        EXPECT_TRUE(link.knownDevices().empty());
    }
}

TEST_F(KovuCommUsbLink, LibraryFoundThroughTheEnvironment) {
    qputenv("ZELMOR_USB_MONITOR_LIB", ZELMOR_TEST_MONITOR_LIB);
    _link = std::make_unique<KovuCommUsb>(KovuCommUsb::Options{{}, "posix", 50ms});
    _link->start();
    qunsetenv("ZELMOR_USB_MONITOR_LIB");
    EXPECT_TRUE(_link->isRunning()) << _link->failureReason();
}

TEST_F(KovuCommUsbLink, UnknownSerialBackendIsAFailureNotAGuess) {
    KovuCommUsb::Options options;
    options.serialBackend = "termios";
    KovuCommUsb& link = start(options);
    EXPECT_FALSE(link.isRunning());
    EXPECT_NE(link.failureReason().find("termios"), std::string::npos) << link.failureReason();
}

TEST_F(KovuCommUsbLink, GetDevicesDecodesTheCurrentList) {
    listEndpoints({endpoint("/dev/ttyACM0", "Connected"), Json::object()});
    KovuCommUsb& link = start();
    const std::vector<KovuUsbDeviceModel> devices = link.getDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].status, Status::connected);
    EXPECT_EQ(devices[0].uniqueKey(), "0483-8312-/dev/ttyACM0");
    EXPECT_EQ(devices[1].uniqueKey(), "--");
    EXPECT_EQ(devices[1].status, Status::discovered);
    test_monitor_set_device_list("[");
    EXPECT_THROW(link.getDevices(), Json::exception);
}

}  // namespace
}  // namespace zelmor
