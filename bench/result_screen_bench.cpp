// Opening the megohmmeter result screen on a run of 100,000 samples, to its first painted frame
// with the run shown: the cards, the sample table, the voltage chart and the frame around them. The
// floor is the same screen on a run of a single sample, so the ratio is what the samples cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QPixmap>

#include "core/adapters/test_file_adapter.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "support/services_folder.h"
#include "support/test_log_builder.h"
#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"
#include "widget_bench_main.h"

namespace {

using namespace zelmor;

// The services the screen reads from, over a folder of their own, with one run opened.
class OpenRun {
public:
    explicit OpenRun(int samples) {
        _services.start(_usb);
        _cubit = std::make_unique<DeviceCubit>(*_services.registry, *_services.tests);

        TestLogBuilder log = TestLogBuilder::megohmmeter();
        for (int i = 0; i < samples; ++i) {
            // A rising insulation resistance with ripple, as a long run records it.
            const double ohms = 1e9 * (1 - std::exp(-i / 20000.0)) + 5e6 * std::sin(i / 7.0);
            // The instrument's 16-bit time wraps on runs this long; the screen does not care.
            log.megohmmeterEntry(float(ohms), 0.000005f, 5000.0f, static_cast<std::uint16_t>(i));
        }
        TestPtr test = TestFileAdapter::loadFromBytes(log.build());
        test->hasLoadComplete = true;
        _cubit->connect(std::make_shared<DeviceModel>(MegohmmeterModel()));
        _cubit->handleOpenTests({test});
    }

    DeviceCubit& cubit() { return *_cubit; }
    TestFileService& tests() { return *_services.tests; }

private:
    KovuCommUsb _usb;
    ServicesFolder _services;
    std::unique_ptr<DeviceCubit> _cubit;
};

void BM_MegohmmeterScreenFirstFrame(benchmark::State& state) {
    OpenRun run(int(state.range(0)));
    for (auto _ : state) {
        DeviceMegohmmeterTestResultPage page(run.cubit(), run.tests());
        page.resize(1600, 900);
        page.show();
        // The run's page is prepared off the user-interface thread; the window stays live
        // meanwhile and the body comes with the posted result.
        while (page.view()->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QPixmap frame = page.grab();
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MegohmmeterScreenFirstFrame)->Arg(1)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zelmor::bench::runWidgetBenchmarks(
        argc, argv,
        {{"BM_MegohmmeterScreenFirstFrame/100000", "BM_MegohmmeterScreenFirstFrame/1"}});
}
