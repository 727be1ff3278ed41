// The test list panel over an instrument history of 10,000 tests: one search keystroke and one
// page change, each measured until the panel's widgets show the new page (state, rows rebuilt,
// layout, painting). Both must stay well under the 50 ms a typist notices. The floor is the
// same panel repainted with nothing changed.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>

#include "widget_bench_main.h"
#include "support/test_record_builder.h"
#include "ui/devices/custom_tests_view.h"
#include "ui/kit/custom_page_indicators_button.h"

namespace {

using zelmor::CustomTestsView;
using zelmor::TestList;
using zelmor::TestRecordBuilder;
using zelmor::TestTypeEnum;

constexpr int kTests = 10'000;

// Megohmmeter tests of the four kinds in turn, a minute apart, named after their number.
TestList history() {
    constexpr TestTypeEnum kinds[] = {TestTypeEnum::megohmmeterManual, TestTypeEnum::megohmmeterTime,
                                      TestTypeEnum::megohmmeterStepVoltage,
                                      TestTypeEnum::megohmmeterSlope};
    TestList tests;
    tests.reserve(kTests);
    for (int i = 1; i <= kTests; ++i) {
        tests.push_back(TestRecordBuilder(kinds[i % 4])
                            .name("Motor da bomba " + std::to_string(i))
                            .number(i)
                            .minutesAfterBase(i)
                            .onDevice()
                            .build());
    }
    return tests;
}

// A shown panel with every action given, as on the screen of downloaded tests.
struct ShownPanel {
    CustomTestsView panel{"Todos os ensaios no dispositivo", history(),
                          CustomTestsView::Actions{
                              .onViewTest = [](const zelmor::TestPtr&) {},
                              .onDeleteTest = [](const zelmor::TestPtr&) {},
                              .onDownloadTest = [](const zelmor::TestPtr&) {},
                              .onOpenSelected = [](const TestList&) {},
                              .onDownloadSelected = [](const TestList&) {},
                          }};

    ShownPanel() {
        panel.resize(1280, 900);
        panel.show();
        settleAndPaint();
    }

    // Until the screen shows the change: pending layouts and deletions, then a full paint.
    void settleAndPaint() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        panel.repaint();
    }
};

// The search alone, without the widgets: the share of a keystroke that grows with the history.
void BM_SearchStateOnly(benchmark::State& state) {
    zelmor::TestsPanelState panelState(history());
    bool longText = false;
    for (auto _ : state) {
        longText = !longText;
        panelState.search(longText ? QStringLiteral("motor da bomba 12")
                                   : QStringLiteral("motor da bomba 1"));
        benchmark::DoNotOptimize(panelState.visibleTests().data());
    }
}
BENCHMARK(BM_SearchStateOnly)->Unit(benchmark::kMillisecond);

void BM_RepaintFloor(benchmark::State& state) {
    ShownPanel shown;
    for (auto _ : state) {
        shown.settleAndPaint();
    }
}
BENCHMARK(BM_RepaintFloor)->Unit(benchmark::kMillisecond);

// One more or one fewer letter in the search field, as the field reports it after the pause.
// "motor da bomba 1" / "motor da bomba 12" find 1,112 / 111 tests by name; "ensaio ram" /
// "ensaio ramp" find 2,500 tests by kind after looking at every name; "m" / "mo" find all.
void searchKeystroke(benchmark::State& state, const char* shorter, const char* longer) {
    ShownPanel shown;
    bool longText = false;
    for (auto _ : state) {
        longText = !longText;
        shown.panel.search(QString::fromUtf8(longText ? longer : shorter));
        shown.settleAndPaint();
    }
    state.counters["listed"] = static_cast<double>(shown.panel.state().allVisibleTests().size());
}
BENCHMARK_CAPTURE(searchKeystroke, byName, "motor da bomba 1", "motor da bomba 12")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, byKind, "ensaio ram", "ensaio ramp")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, everything, "m", "mo")->Unit(benchmark::kMillisecond);

// The user clears the field: every test again, newest first.
void BM_SearchCleared(benchmark::State& state) {
    ShownPanel shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.panel.search("motor da bomba 12");
        shown.settleAndPaint();
        state.ResumeTiming();
        shown.panel.search("");
        shown.settleAndPaint();
    }
}
BENCHMARK(BM_SearchCleared)->Unit(benchmark::kMillisecond);

// A page chosen on the indicator, in the middle of the 1,000 pages.
void BM_PageChange(benchmark::State& state) {
    ShownPanel shown;
    int page = 500;
    for (auto _ : state) {
        page = page == 500 ? 501 : 500;
        shown.panel.pageIndicator()->choose(page);
        shown.settleAndPaint();
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

// The offscreen platform warns each time the shown panel's size limits change; that is noise here.
void quietOffscreenWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints"))) {
        std::fprintf(stderr, "%d: %s\n", int(type), qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    zelmor::bench::Ratios ratios;
    for (const char* name : {"searchKeystroke/byName", "searchKeystroke/byKind",
                             "searchKeystroke/everything", "BM_SearchCleared", "BM_PageChange"}) {
        ratios.emplace_back(name, "BM_RepaintFloor");
    }
    return zelmor::bench::runWidgetBenchmarks(argc, argv, ratios, quietOffscreenWarnings);
}
