// What the USB link costs while nothing happens: one instrument (a pseudo-terminal) connected
// through KovuCommUsb with the program's own polling period, nobody talking, for ten seconds.
// The process's CPU time over that span is reported beside the same span with no link at all
// (the event loop alone), which is the floor.

#include <chrono>
#include <cstdlib>
#include <string>

#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "kovu_comm_usb/kovu_comm_usb.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kIdleSpan = 10s;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runEventLoopFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

void reportIdle(benchmark::State& state, double cpuSeconds) {
    const double spanSeconds = std::chrono::duration<double>(kIdleSpan).count();
    state.counters["cpu_ms"] = cpuSeconds * 1e3;
    state.counters["cpu_percent"] = 100.0 * cpuSeconds / spanSeconds;
}

void BM_EventLoopAloneIdle(benchmark::State& state) {
    for (auto _ : state) {
        const double before = processCpuSeconds();
        runEventLoopFor(kIdleSpan);
        reportIdle(state, processCpuSeconds() - before);
    }
}

void BM_OneInstrumentConnectedIdle(benchmark::State& state) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("openpty failed");
        return;
    }
    ::close(slave);
    const std::string list = std::string(R"([{"comPort":")") + name +
                             R"(","hardwareId":"pty","vid":"0483","pid":"8312",)"
                             R"("driveLetter":"","status":"discovered"}])";
    setenv("TEST_MONITOR_DEVICE_LIST", list.c_str(), 1);

    zelmor::KovuCommUsb link(
        zelmor::KovuCommUsb::Options{ZELMOR_TEST_MONITOR_LIB, "posix", 2500ms});
    bool connected = false;
    QObject::connect(
        &link, &zelmor::KovuCommUsb::streamDevices, [&](const zelmor::KovuUsbDeviceModel& device) {
            connected = device.status == zelmor::KovuUsbConnectionStatusEnum::connected;
        });
    link.start();
    // The first poll comes one period after the start.
    runEventLoopFor(3500ms);
    if (!connected) {
        state.SkipWithError(("the instrument did not connect: " + link.failureReason()).c_str());
        ::close(master);
        return;
    }
    for (auto _ : state) {
        const double before = processCpuSeconds();
        runEventLoopFor(kIdleSpan);
        reportIdle(state, processCpuSeconds() - before);
    }
    ::close(master);
}

BENCHMARK(BM_EventLoopAloneIdle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OneInstrumentConnectedIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
