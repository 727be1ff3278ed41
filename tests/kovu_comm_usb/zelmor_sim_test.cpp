// zelmor-sim as a separate process: its endpoint file, its drive, and its pseudo-terminal opened
// and driven from here as the program's serial backend does it.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_comm_usb/usb_frame_assembler.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// Owns one running simulator for the length of a scope. Its output is read forwards: waitForLine
// consumes lines, and transcript gives them back for failure messages.
class SimProcess {
public:
    explicit SimProcess(const QStringList& arguments) {
        // Keeps error text out of the lines that waitForLine searches.
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.start(QStringLiteral(ZELMOR_SIM_PATH), arguments);
    }
    // Also runs when a failed ASSERT leaves a test early, so no simulator outlives its test. One
    // that ignores the request for 5 s is killed by QProcess's own destructor.
    ~SimProcess() {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            _process.waitForFinished(5000);
        }
    }

    // The first line at or after the read position containing `text`; nullopt after 10 s.
    std::optional<std::string> waitForLine(const std::string& text) {
        // One deadline for the whole call; lines that do not match do not extend it.
        QDeadlineTimer deadline(10000);
        while (true) {
            // Lines already buffered are searched before the process state is looked at, so a last
            // line printed just before exit is still found.
            while (_process.canReadLine()) {
                const std::string line = _process.readLine().trimmed().toStdString();
                // Lines passed over are kept for the transcript, but a later wait cannot find
                // them; waits must follow the order in which the simulator prints.
                _lines.push_back(line);
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
            if (deadline.hasExpired() || _process.state() == QProcess::NotRunning) {
                return std::nullopt;
            }
            // Fresh bytes may hold only part of a line; the loop then comes back here with the
            // time that is left.
            _process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
    }
    // Covers the lines waitForLine has read so far. Reading the error output empties it, so a
    // second call returns only what came since.
    std::string transcript() const {
        std::string all;
        for (const auto& line : _lines) {
            all += line + "\n";
        }
        return all + _process.readAllStandardError().toStdString();
    }
    QProcess& process() { return _process; }

private:
    // Mutable because transcript is const, yet reading the error output changes the process
    // object.
    mutable QProcess _process;
    std::vector<std::string> _lines;
};

// The port as the program opens it: read-write, not as a controlling terminal, raw.
int openPort(const std::string& path) {
    // Returns -1 on failure, which callers check; otherwise the caller owns the descriptor and
    // closes it. O_NONBLOCK keeps a read from hanging when there are no bytes.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios raw{};
        tcgetattr(fd, &raw);
        // Raw mode passes packet bytes unchanged: no echo, no waiting for a newline, no
        // translation of carriage returns and no signals from control characters.
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }
    return fd;
}

void send(int fd, const std::vector<int>& payload) {
    const auto packet = KovuProtocolHelper::buildUsbPacket(payload);
    // A short write counts as a failure too. The ASSERT leaves only this function, so the test
    // itself goes on.
    ASSERT_EQ(write(fd, packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
}

// The next status packet from the port, decoded into a fresh record of the kind.
std::optional<DeviceModel> nextStatus(int fd, DeviceTypeEnum type) {
    // Kept across the reads of one call, so a packet split between two reads can be put together.
    UsbFrameAssembler assembler;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        pollfd pfd{fd, POLLIN, 0};
        // A timeout and an interrupted poll are treated alike: the loop condition decides whether
        // time is left.
        if (poll(&pfd, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
            continue;
        }
        std::uint8_t buffer[512];
        const ssize_t size = read(fd, buffer, sizeof buffer);
        // Zero or an error after poll reported the port means no more bytes are to be had, so the
        // call gives up before its deadline.
        if (size <= 0) {
            return std::nullopt;
        }
        for (const auto& payload : assembler.append(std::span(buffer, std::size_t(size)))) {
            // A fresh record for each payload, so nothing from a rejected one carries over. The
            // type is set first, to tell the handler which kind it decodes for.
            DeviceModel device;
            device.type = type;
            if (UsbDeviceAdapter::handlePayload(payload, device)) {
                return device;
            }
        }
    }
    return std::nullopt;
}

class ZelmorSim : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    std::string path(const char* name) const { return _dir.filePath(name).toStdString(); }
    // The tests lean on these values: the serial appears in logs and status, and a status every
    // 0.3 s leaves room for some thirty within the 10 s of nextStatus. Tests append further
    // options to the list.
    QStringList arguments(const QString& model, int tests) const {
        return {"--model",        model,
                "--serial",       "ZS-1001",
                "--drive",        _dir.filePath("drive"),
                "--tests",        QString::number(tests),
                "--monitor-file", _dir.filePath("endpoints.json"),
                "--status-every", "0.3"};
    }
    // Reads the file afresh at each call, so a later call sees the status the simulator has
    // written since.
    Json endpoints() const {
        std::ifstream file(path("endpoints.json"));
        return Json::parse(file);
    }
    // The pty path from the "ready" line.
    static std::string portOf(const std::string& ready) {
        // For "ready port=/dev/pts/3 x" the start is 11 and the result /dev/pts/3. With no space
        // after the path, substr stops at the end of the line. The line must contain "port=".
        const auto start = ready.find("port=") + 5;
        return ready.substr(start, ready.find(' ', start) - start);
    }

    QTemporaryDir _dir;
};

TEST_F(ZelmorSim, AnnouncesItsEndpointAndFillsItsDrive) {
    // The last model is in lower case, so the name has to be accepted whatever its case.
    const struct {
        const char* model;
        const char* pid;
        DeviceTypeEnum type;
    } cases[] = {
        {"TALON15", "8314", DeviceTypeEnum::megohmmeter},
        {"MARLO100", "8310", DeviceTypeEnum::microohmmeter},
        {"VENTO8000", "8316", DeviceTypeEnum::ttr},
        {"QUILL", "8315", DeviceTypeEnum::groundMeter},
        {"marlo1", "830E", DeviceTypeEnum::milliohmmeter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Drive and endpoint file are shared by all cases; clearing them shows that what is found
        // below comes from this run.
        fs::remove_all(path("drive"));
        fs::remove(path("endpoints.json"));
        SimProcess sim(arguments(c.model, 4));
        // Endpoint file and drive are read straight after this line, so the simulator must have
        // finished both before printing it.
        const auto ready = sim.waitForLine("ready");
        ASSERT_TRUE(ready) << sim.transcript();

        const Json list = endpoints();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]["comPort"], portOf(*ready));
        EXPECT_EQ(list[0]["pid"], c.pid);
        EXPECT_EQ(list[0]["vid"], "1209");
        EXPECT_EQ(list[0]["driveLetter"], path("drive"));
        EXPECT_EQ(list[0]["status"], "discovered");

        // Collected in a set because the directory is listed in no fixed order.
        std::set<std::int64_t> indices;
        for (const auto& entry : fs::directory_iterator(path("drive"))) {
            const TestPtr test = TestFileAdapter::loadFromFile(entry.path());
            EXPECT_EQ(test->kind(), c.type);
            EXPECT_EQ(test->serialNumber(), "ZS-1001");
            EXPECT_TRUE(test->hasLoadComplete);
            EXPECT_EQ(entry.path().filename().string(), std::to_string(test->index) + ".LOG");
            indices.insert(test->index);
        }
        EXPECT_EQ(indices, (std::set<std::int64_t>{1, 2, 3, 4}));
    }
}

TEST_F(ZelmorSim, SendsStatusAndObeysCommands) {
    SimProcess sim(arguments("TALON15", 4));
    const auto ready = sim.waitForLine("ready");
    ASSERT_TRUE(ready) << sim.transcript();
    const std::string port = portOf(*ready);

    int fd = openPort(port);
    ASSERT_GE(fd, 0);
    // Nothing has been sent yet: the simulator reports its status unasked.
    auto status = nextStatus(fd, DeviceTypeEnum::megohmmeter);
    ASSERT_TRUE(status) << sim.transcript();
    EXPECT_EQ(status->serialNumber, "ZS-1001");
    EXPECT_EQ(status->version->firmware, VersionModel(2, 1, 0));
    EXPECT_EQ(status->testsNumber, 4);
    EXPECT_EQ(status->system->language, LanguageEnum::portuguese);
    EXPECT_EQ(status->system->temperatureUnit, TemperatureUnitEnum::celsius);

    // The three values differ from what the first status showed or from plain defaults, so finding
    // them later means that the command took effect.
    DeviceModel wanted;
    wanted.system->language = LanguageEnum::spanish;
    wanted.system->inactivityTime = 25;
    wanted.system->temperatureUnit = TemperatureUnitEnum::fahrenheit;
    send(fd, UsbDeviceService::configPayload(wanted));
    // Waiting for this line before flushing matters: flushed earlier, an old status could still
    // arrive and be taken for the new one.
    ASSERT_TRUE(sim.waitForLine("config language=2 inactivity=25 temperatureUnit=2"))
        << sim.transcript();
    // Statuses sent before the command was applied may still wait unread.
    tcflush(fd, TCIFLUSH);
    status = nextStatus(fd, DeviceTypeEnum::megohmmeter);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->system->language, LanguageEnum::spanish);
    EXPECT_EQ(status->system->inactivityTime, 25);
    EXPECT_EQ(status->system->temperatureUnit, TemperatureUnitEnum::fahrenheit);

    // The index alone tells the simulator which log to delete; the other fields keep their
    // defaults.
    auto test = makeTestForDeviceType(DeviceTypeEnum::megohmmeter);
    test->index = 2;
    send(fd, UsbDeviceService::deleteTestPayload(*test));
    ASSERT_TRUE(sim.waitForLine("deleted test 2")) << sim.transcript();
    tcflush(fd, TCIFLUSH);
    EXPECT_FALSE(fs::exists(path("drive/2.LOG")));
    // The remaining logs keep their numbers; 3.LOG is not renamed to fill the gap.
    EXPECT_TRUE(fs::exists(path("drive/3.LOG")));
    status = nextStatus(fd, DeviceTypeEnum::megohmmeter);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->testsNumber, 3);

    // The local reading 2024-12-19 00:24:50.123, counted as if it were UTC.
    send(fd, UsbDeviceService::clockPayload(
                 QDateTime(QDate(2024, 12, 19), QTime(0, 24, 50, 123), Qt::LocalTime)));
    // The expected number is the wall-clock reading counted as UTC, so it is the same in whatever
    // time zone the test runs.
    EXPECT_TRUE(sim.waitForLine("clock set to 1734567890123 (2024-12-19 00:24:50)"))
        << sim.transcript();

    // The program closing and reopening the port is a new session, not the end.
    close(fd);
    // Reopening waits until the simulator has noticed the close, so that the second open is
    // clearly a new session.
    ASSERT_TRUE(sim.waitForLine("port closed")) << sim.transcript();
    fd = openPort(port);
    ASSERT_GE(fd, 0);
    status = nextStatus(fd, DeviceTypeEnum::megohmmeter);
    ASSERT_TRUE(status) << sim.transcript();
    // The deletion outlasts the session: still 3 tests, not the 4 it started with.
    EXPECT_EQ(status->testsNumber, 3);
    close(fd);

    sim.process().terminate();
    ASSERT_TRUE(sim.process().waitForFinished(5000));
    // Exit code 0 shows that the simulator handles the request to terminate and shuts down in
    // order, updating its endpoint file on the way.
    EXPECT_EQ(sim.process().exitCode(), 0);
    EXPECT_EQ(endpoints()[0]["status"], "disconnected");
}

TEST_F(ZelmorSim, TheLogsCarryTheCertificateInForceAndTheNewestTheStatusOne) {
    const struct {
        const char* model;
        DeviceTypeEnum type;
        // Days from today to the next calibration; a negative number means the certificate has
        // already expired.
        int days;
    } cases[] = {
        {"VENTO8000", DeviceTypeEnum::ttr, 20},
        {"MARLO1", DeviceTypeEnum::milliohmmeter, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        fs::remove_all(path("drive"));
        QStringList args = arguments(c.model, 12);
        args << "--calibration-days" << QString::number(c.days);
        SimProcess sim(args);
        const auto ready = sim.waitForLine("ready");
        ASSERT_TRUE(ready) << sim.transcript();
        const int fd = openPort(portOf(*ready));
        ASSERT_GE(fd, 0);
        const auto status = nextStatus(fd, c.type);
        // Closed before the ASSERT, so a failure there does not leave the descriptor open.
        close(fd);
        ASSERT_TRUE(status && status->calibration) << sim.transcript();
        const auto& certificate = *status->calibration;
        // No start time is passed here, so the simulator works from the machine's clock and is
        // compared with it.
        const QDateTime now = QDateTime::currentDateTime();
        // Expiring or expired by whole days from today, on the instrument's clock.
        const QDate today = now.date();
        EXPECT_EQ(certificate.nextCalibrationAt->date(), today.addDays(c.days));
        EXPECT_EQ(certificate.nextCalibrationAt->time(), QTime(0, 0));

        std::vector<TestPtr> tests;
        for (const auto& entry : fs::directory_iterator(path("drive")))
            tests.push_back(TestFileAdapter::loadFromFile(entry.path()));
        ASSERT_EQ(tests.size(), 12u);
        int carryingTheStatusOne = 0;
        for (const TestPtr& test : tests) {
            const auto& logged = *test->device->calibration;
            // Tests from yesterday on must carry the certificate that the status reports.
            if (test->createdAt->date() >= today.addDays(-1)) {
                ++carryingTheStatusOne;
                EXPECT_EQ(logged.certificateId, certificate.certificateId);
                EXPECT_EQ(logged.nextCalibrationAt, certificate.nextCalibrationAt);
                // With -40 the certificate ran out before the test was recorded, so the comparison
                // is true; with 20 it is false.
                EXPECT_EQ(*logged.nextCalibrationAt < *test->createdAt, c.days < 0);
            } else {
                // Older tests: the yearly certificate of their time, valid when recorded.
                EXPECT_NE(logged.certificateId, certificate.certificateId);
                EXPECT_GT(*logged.nextCalibrationAt, *test->createdAt);
                // 366 days allow for a yearly certificate that spans a leap day.
                EXPECT_LE(*logged.nextCalibrationAt, test->createdAt->addDays(366));
            }
        }
        // Without this, the branch for recent tests could go unvisited and the test would still
        // pass.
        EXPECT_GE(carryingTheStatusOne, 3);
    }
}

TEST_F(ZelmorSim, UnplugMarksTheEndpointAndBreaksTheLine) {
    QStringList args = arguments("QUILL", 1);
    // The delay has to leave time to open the port and read one status, sent every 0.3 s, before
    // the line breaks.
    args << "--unplug-after"
         << "1.5";
    SimProcess sim(args);
    const auto ready = sim.waitForLine("ready");
    ASSERT_TRUE(ready) << sim.transcript();
    const int fd = openPort(portOf(*ready));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(nextStatus(fd, DeviceTypeEnum::groundMeter));

    ASSERT_TRUE(sim.waitForLine("unplugged")) << sim.transcript();
    ASSERT_TRUE(sim.process().waitForFinished(5000));
    // A normal exit rather than a crash: pulling the cable is a planned end for the simulator.
    EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process().exitCode(), 0);
    EXPECT_EQ(endpoints()[0]["status"], "disconnected");

    // A pulled cable: the read reports the hang-up instead of waiting for bytes.
    pollfd pfd{fd, POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 2000), 1);
    // POLLHUP and POLLERR are reported without being asked for, so requesting POLLIN is enough.
    EXPECT_NE(pfd.revents & (POLLHUP | POLLERR), 0);
    std::uint8_t byte;
    // Either an end of file, 0, or an error, -1, will do; what must not come is a byte.
    EXPECT_LE(read(fd, &byte, 1), 0);
    close(fd);
}

TEST_F(ZelmorSim, BadUsageExitsTwo) {
    // Each list has one defect: an unknown model, no model, a period of zero, a serial of 13
    // characters, a language one above what a byte holds, and a negative delay.
    const QStringList cases[] = {
        {"--model", "TALON99", "--serial", "X", "--drive", _dir.path()},
        {"--serial", "X", "--drive", _dir.path()},
        {"--model", "TALON5", "--serial", "X", "--drive", _dir.path(), "--status-every", "0"},
        {"--model", "TALON5", "--serial", "THIRTEENCHARS", "--drive", _dir.path()},
        {"--model", "TALON5", "--serial", "X", "--drive", _dir.path(), "--language", "256"},
        {"--model", "TALON5", "--serial", "X", "--drive", _dir.path(), "--first-status-after",
         "-1"},
    };
    for (const auto& args : cases) {
        QProcess process;
        process.start(QStringLiteral(ZELMOR_SIM_PATH), args);
        // Had the arguments been accepted, the simulator would keep running and this wait would
        // time out.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2) << args.join(' ').toStdString();
    }
    // A word that is no option of the simulator is named as unknown, last or not; only an option
    // of its own lacks a value.
    const std::pair<QStringList, QString> named[] = {
        {{"--bogus"}, "zelmor-sim: unknown option --bogus\n"},
        {{"--model", "TALON5", "--bogus", "1"}, "zelmor-sim: unknown option --bogus\n"},
        {{"--model"}, "zelmor-sim: --model needs a value\n"},
    };
    for (const auto& [args, reason] : named) {
        QProcess process;
        process.start(QStringLiteral(ZELMOR_SIM_PATH), args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2) << args.join(' ').toStdString();
        // Compares only the beginning, so further text may follow the reason.
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).startsWith(reason))
            << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace zelmor
