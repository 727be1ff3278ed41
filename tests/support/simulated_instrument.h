#pragma once

// A plugged instrument for end-to-end cases: zelmor-sim stands for it on a pseudo-terminal, the
// scripted monitor library reports it, and the program's own transport (the POSIX serial backend,
// the real polling interval), registry and test file service run over a temporary folder as the
// demo configures them. The including target defines ZELMOR_SIM_PATH and
// ZELMOR_SCRIPTED_MONITOR_PATH.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "kovu_comm_usb/kovu_comm_usb.h"
#include "support/temporary_services.h"

namespace zelmor {

// A running simulator and the lines it printed.
class Simulator {
public:
    explicit Simulator(const QStringList& arguments) {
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
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool started() const { return _started; }

    // Waits until a printed line contains `text`; returns that line.
    std::optional<std::string> waitForLine(const std::string& text, int timeoutMs = 15000) {
        std::size_t at = std::string::npos;
        (void)QTest::qWaitFor(
            [&] {
                _output += _process.readAll().toStdString();
                at = _output.find(text, _consumed);
                return at != std::string::npos;
            },
            timeoutMs);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t newline = _output.rfind('\n', at);
        const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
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

// The services over a temporary folder and the running process-wide transport. The transport
// remembers every endpoint it has seen and a new simulator gets the pseudo-terminal path of the
// previous one, so a process runs one case (as ctest runs them); later cases are skipped.
class SimulatedInstrumentTest : public TemporaryServicesTest {
protected:
    static constexpr const char* kSerial = "ZLM-0001";

    void SetUp() override {
        static int casesInThisProcess = 0;
        if (++casesInThisProcess > 1) GTEST_SKIP() << "run one case per process";
        startServices(KovuCommUsb::instance());
        if (HasFatalFailure()) return;
        monitorFile = root / "monitor.json";
        drive = root / "drive";
        std::filesystem::create_directories(drive);
        setenv("ZELMOR_USB_MONITOR_LIB", ZELMOR_SCRIPTED_MONITOR_PATH, 1);
        setenv("ZELMOR_USB_MONITOR_SCRIPT", monitorFile.c_str(), 1);
        setenv("ZELMOR_SERIAL_BACKEND", "posix", 1);
        KovuCommUsb::init();
        ASSERT_TRUE(QTest::qWaitFor([] { return KovuCommUsb::instance().isRunning(); }, 5000))
            << KovuCommUsb::instance().failureReason();
    }

    // A TALON15 numbered kSerial with `testCount` tests on its drive; `extra` adds options.
    QStringList simArguments(int testCount, std::optional<int> unplugAfter = std::nullopt,
                             const QStringList& extra = {}) const {
        QStringList arguments{"--model",        "TALON15",
                              "--serial",       kSerial,
                              "--drive",        QString::fromStdString(drive.string()),
                              "--tests",        QString::number(testCount),
                              "--monitor-file", QString::fromStdString(monitorFile.string())};
        if (unplugAfter) arguments << "--unplug-after" << QString::number(*unplugAfter);
        return arguments + extra;
    }

    std::filesystem::path monitorFile;
    std::filesystem::path drive;
};

}  // namespace zelmor
