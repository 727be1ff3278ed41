// The report wizard in the program's window, as the technician meets it on a two-test megohmmeter
// result screen: from pressing "Gerar relatório" to the wizard's first frame, and from pressing
// "Exportar PDF" to the file on disk. Both report the longest time the window went without
// handling its events (a timer asks every 5 ms), which is what the user feels as a freeze.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include "core/adapters/test_file_adapter.h"
#include "core/services/folder_picker.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "domain/models/device_model.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "report/pdf_service.h"
#include "report/url_launcher.h"
#include "support/services_folder.h"
#include "support/test_log_builder.h"
#include "ui/devices/device_module.h"
#include "ui/kit/custom_button.h"
#include "ui/modules/result_frame.h"
#include "ui/modules/result_screens.h"
#include "ui/report/custom_report_summary_modal.h"
#include "ui/report/device_report_create_view.h"
#include "ui/report/report_screens.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_host.h"
#include "ui/shell/sidebar_cubit.h"
#include "widget_bench_main.h"

namespace {

using namespace zelmor;
namespace fs = std::filesystem;

// With one entry every 5 seconds, as hourLongTest writes them, 720 samples span an hour: the last
// one is stamped 719 * 5 = 3595, well inside the 16-bit time field.
constexpr int kSamples = 720;

// The index shifts the resistance as well as naming the test, so the two curves never coincide:
// test 1 climbs from 1.0e6 to about 2.44e6, test 2 from 2.0e6 to about 3.44e6.
TestPtr hourLongTest(std::uint32_t index) {
    TestLogBuilder log = TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
                             .index(index)
                             .name("ENSAIO " + std::to_string(index));
    for (int i = 0; i < kSamples; ++i) {
        log.megohmmeterEntry(1.0e6f * float(index) + 2000.0f * float(i), 0.001f, 1000.0f,
                             static_cast<std::uint16_t>(i * 5));
    }
    TestPtr test = TestFileAdapter::loadFromBytes(log.build());
    test->hasLoadComplete = true;
    return test;
}

// The longest gap between two turns of the event loop while it runs.
class StallMeter {
public:
    StallMeter() {
        _timer.setInterval(5);
        // restart() returns the milliseconds since the previous tick and begins the next gap in
        // one step. If the interface thread is blocked for 120 ms, the overdue tick reports at
        // least that much. The lambda holds this, so the meter must stay where it was built.
        QObject::connect(&_timer, &QTimer::timeout,
                         [this] { _longest = std::max(_longest, _sinceLast.restart()); });
    }
    // Clears the previous maximum, so one meter serves every iteration.
    void start() {
        _longest = 0;
        _sinceLast.start();
        _timer.start();
    }
    qint64 stop() {
        _timer.stop();
        // The gap still open counts too: work done after the last tick, such as a grab() outside
        // the event loop, would otherwise go unseen.
        return std::max(_longest, _sinceLast.elapsed());
    }

private:
    QTimer _timer;
    QElapsedTimer _sinceLast;
    qint64 _longest = 0;
};

// Takes the place of a real viewer and counts the calls; the export benchmark reads a rise in the
// count as the end of an export.
class RecordingViewer : public UrlLauncher {
public:
    bool openUrl(const QUrl&) override {
        ++opened;
        return true;
    }
    int opened = 0;
};

// The program's services over a folder of their own, the device area with its result screens and
// report wizards in a full-HD window, and two hour-long megohmmeter tests open on their screen.
class OpenWindow {
public:
    // The order matters: the user storage is built on the started services, and every route must
    // be registered before the table is moved into the window. The lambdas hold this and look the
    // services up when called, so the object must not move.
    OpenWindow() {
        _services.start(_usb);
        _users = std::make_unique<UserLocalStorageService>(*_services.storage);
        _users->init();
        _module = std::make_unique<DeviceModule>(
            [this]() -> DeviceService& { return *_services.registry; },
            [this]() -> TestFileService& { return *_services.tests; });
        RouteTable routes = RouteTable::standard();
        _module->registerRoutes(routes, _sidebar);
        registerResultScreens(routes, *_module);
        registerReportScreens(routes, *_module,
                              [this]() -> UserLocalStorageService& { return *_users; });
        NavigationController::toDispose("/app/home");
        _window = std::make_unique<MainWindow>(AppWrapCubit::instance(), std::move(routes));
        _window->resize(1920, 1080);
        _window->show();

        outFolder = _services.root / "relatorios";
        fs::create_directories(outFolder);
        viewer = std::make_shared<RecordingViewer>();
        PdfService& pdf = PdfService::instance();
        pdf.setUrlLauncher(viewer);
        // The picker answers at once with the output folder, so an export never waits for someone
        // to choose one.
        pdf.setFolderPicker(std::make_shared<FunctionFolderPicker>(
            [this](const std::string&) { return std::optional<std::string>(outFolder.string()); }));
        pdf.init();

        auto device = std::make_shared<DeviceModel>(MegohmmeterModel());
        *device->tests = {hourLongTest(1), hourLongTest(2)};
        _module->deviceCubit().connect(device);
        _module->deviceCubit().handleOpenTests(*device->tests);
        // The route is read back after the tests are opened, which relies on handleOpenTests
        // having navigated by the time it returns. freshResultScreen goes back to it.
        resultRoute = NavigationController::currentPath();
    }

    ~OpenWindow() {
        NavigationController::toDispose("/app/home");
        // The window goes first, while the module, cubits and services its pages use still exist.
        _window.reset();
    }

    template <typename View>
    View* screen() const {
        // Gives null while there is no page or the page holds no such view, so callers can poll it
        // until the view appears.
        QWidget* page = _window->pageHost()->currentPage();
        return page != nullptr ? page->findChild<View*>() : nullptr;
    }

    // The result screen, opened afresh and with its data shown.
    TestResultFrame* freshResultScreen() {
        NavigationController::toDispose(resultRoute);
        TestResultFrame* result = nullptr;
        waitFor([&] {
            // The screen is looked up again on every turn, so a pointer to a page since replaced
            // is never kept.
            result = screen<TestResultFrame>();
            return result != nullptr && !result->isLoading() && result->body() != nullptr;
        });
        return result;
    }

    template <typename Done>
    static void waitFor(Done done) {
        // Turning the event loop instead of sleeping lets the pages progress and the StallMeter
        // tick. There is no time limit: it returns only once the condition holds.
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    MainWindow& window() { return *_window; }

    std::string resultRoute;
    fs::path outFolder;
    std::shared_ptr<RecordingViewer> viewer;

private:
    // Members are destroyed in reverse order, so the link and the services, declared first,
    // outlive the module and window built on them.
    KovuCommUsb _usb;
    ServicesFolder _services;
    std::unique_ptr<UserLocalStorageService> _users;
    SidebarCubit _sidebar;
    std::unique_ptr<DeviceModule> _module;
    std::unique_ptr<MainWindow> _window;
};

OpenWindow& openWindow() {
    // Built on the first call, which must come after the QApplication exists because it creates
    // widgets, then shared by both benchmarks.
    static OpenWindow window;
    return window;
}

void BM_GenerateReportToWizardFirstFrame(benchmark::State& state) {
    OpenWindow& window = openWindow();
    StallMeter stalls;
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The click leaves the result screen, so each iteration reopens it with the clock paused.
        TestResultFrame* result = window.freshResultScreen();
        state.ResumeTiming();
        stalls.start();
        result->reportButton()->click();
        DeviceReportCreateView* wizard = nullptr;
        OpenWindow::waitFor([&] { return (wizard = window.screen<DeviceReportCreateView>()); });
        // grab() paints the window synchronously, so the first frame falls inside both the timing
        // and the stall measurement.
        QPixmap frame = window.window().grab();
        benchmark::DoNotOptimize(frame);
        longestStall = std::max(longestStall, stalls.stop());
    }
    // The worst stall over all iterations, not an average.
    state.counters["longest_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_GenerateReportToWizardFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExportPdfToFileOnDisk(benchmark::State& state) {
    OpenWindow& window = openWindow();
    window.freshResultScreen()->reportButton()->click();
    DeviceReportCreateView* wizard = nullptr;
    OpenWindow::waitFor([&] { return (wizard = window.screen<DeviceReportCreateView>()); });
    wizard->report()->name = "Bench";
    // The chart pictures are drawn by the wizard while it is shown; the user exports after that.
    QElapsedTimer charts;
    charts.start();
    while (charts.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Presses forward until the summary exists. The limit of eight turns a wizard that will not
    // advance into a reported error instead of an endless loop.
    for (int press = 0; press < 8 && wizard->summary() == nullptr; ++press)
        wizard->forwardButton()->click();
    CustomReportSummaryModal* summary = wizard->summary();
    if (summary == nullptr) {
        state.SkipWithError("the summary did not open");
        return;
    }

    StallMeter stalls;
    qint64 longestStall = 0;
    for (auto _ : state) {
        // Taken before the click, so the wait is for this export alone: after three exports it
        // holds 3 and the wait ends at 4.
        const int opened = window.viewer->opened;
        stalls.start();
        summary->exportButton()->click();
        OpenWindow::waitFor([&] { return window.viewer->opened > opened; });
        longestStall = std::max(longestStall, stalls.stop());
        state.PauseTiming();
        // The next press must not find the overlay of this one still fading out.
        OpenWindow::waitFor([] { return !AppWrapCubit::isLoadingActive(); });
        // Emptying the folder off the clock gives every export the same starting point.
        for (const auto& entry : fs::directory_iterator(window.outFolder))
            fs::remove(entry.path());
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_ExportPdfToFileOnDisk)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // The empty list means no benchmark here is compared with another as its floor.
    return zelmor::bench::runWidgetBenchmarks(argc, argv, {});
}
