// A megohmmeter report of two 720-sample tests (an hour each) with every switch on: the chart
// pictures drawn as the wizard draws them before a generation, and the worker's whole request,
// from the report record to the saved file.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/adapters/test_file_adapter.h"
#include "domain/models/report_megohmmeter_model.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "support/test_log_builder.h"
#include "ui/charts/report_chart_pictures.h"
#include "widget_bench_main.h"

namespace {

using namespace zelmor;

// Builds synthetic logs in memory, parses them through the file adapter into a two-test report,
// and times two stages separately. Drawing the chart pictures writes into the report, so the
// request benchmark does it once before its loop and measures only composing and saving.
constexpr int kSamples = 720;

TestPtr hourLongTest(const std::string& name) {
    TestLogBuilder log = TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15).name(name);
    for (int i = 0; i < kSamples; ++i) {
        // Readings are 5 s apart: the last, i = 719, lies at 3595 s, well within the 16-bit time
        // field.
        log.megohmmeterEntry(1.0e6f + 2000.0f * static_cast<float>(i), 0.001f, 1000.0f,
                             static_cast<std::uint16_t>(i * 5));
    }
    return TestFileAdapter::loadFromBytes(log.build());
}

std::shared_ptr<ReportMegohmmeterModel> twoTestReport() {
    auto report = std::make_shared<ReportMegohmmeterModel>(
        TestList{hourLongTest("ENSAIO 1"), hourLongTest("ENSAIO 2")});
    report->name = "Bench";
    report->operator_.name = "Ana Souza";
    report->comment = "Two hour-long runs with every table and chart.";
    return report;
}

void BM_ReportChartPictures(benchmark::State& state) {
    const auto report = twoTestReport();
    for (auto _ : state) {
        renderReportChartPictures(*report);
        benchmark::DoNotOptimize(report->chartMergedTestsData.size());
    }
}
BENCHMARK(BM_ReportChartPictures)->Unit(benchmark::kMillisecond);

void BM_MegohmmeterReportRequestToFile(benchmark::State& state) {
    const auto report = twoTestReport();
    // The pictures must be in the report before the request; drawing them here keeps their cost
    // out of the timing.
    renderReportChartPictures(*report);
    // Loaded once and shared by the iterations, so asset loading is not timed either.
    const auto assets = std::make_shared<const PdfAssets>(PdfAssets::load());
    QTemporaryDir dir;
    // The path is fixed before the loop; a request that finds the name taken saves under a
    // numbered one.
    report->path =
        PdfService::reportFilePath(dir.path().toStdString(), report->name, report->createdAt);
    for (auto _ : state) {
        const IsolateTaskModel reply =
            PdfService::processReport(*report, report->kind(), assets, composeReport);
        if (!reply.isSuccess()) {
            state.SkipWithError("the report was not written");
            break;
        }
    }
    // Reads the size at the original path, so the first iteration's file, while the temporary
    // folder still exists.
    state.counters["bytes"] =
        static_cast<double>(QFileInfo(QString::fromStdString(report->path)).size());
}
BENCHMARK(BM_MegohmmeterReportRequestToFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zelmor::bench::runWidgetBenchmarks(argc, argv, {});
}
