// Reports at scale, on the worker's whole request (the report record with its chart pictures
// already drawn, to the saved file):
//
// - one megohmmeter test of 65,535 samples (the most a log holds), every switch on: pages per
//   second, and the peak memory it takes above a report of a one-sample test (peak_above_MiB);
// - 100 megohmmeter tests of 720 samples with every chart on: the peak memory it takes;
// - memory held per sample after a whole load, from outside: zelmor-cli export-xlsx's peak
//   resident size on 16 logs of 62,500 samples (1,000,000 in all) less its peak on one log
//   without samples, per sample.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include "core/adapters/test_file_adapter.h"
#include "domain/models/report_megohmmeter_model.h"
#include "peak_memory.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "support/test_log_builder.h"
#include "ui/charts/report_chart_pictures.h"
#include "widget_bench_main.h"

namespace {

using namespace zelmor;
using zelmor::bench::ExtraPeakMemory;

TestLogBuilder megohmmeterLog(const std::string& name, int samples, int every) {
    TestLogBuilder log = TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15).name(name);
    for (int i = 0; i < samples; ++i) {
        log.megohmmeterEntry(1.0e6f + 20.0f * static_cast<float>(i % 5000), 0.001f,
                             1000.0f + static_cast<float>(i % 7),
                             static_cast<std::uint16_t>((i * every) & 0xFFFF));
    }
    return log;
}

std::shared_ptr<const PdfAssets> assets() {
    static const auto loaded = std::make_shared<const PdfAssets>(PdfAssets::load());
    return loaded;
}

// The report of `tests` with every switch on and its chart pictures drawn, as the wizard hands
// it to the worker.
std::shared_ptr<ReportMegohmmeterModel> readyReport(TestList tests, const QTemporaryDir& dir) {
    auto report = std::make_shared<ReportMegohmmeterModel>(std::move(tests));
    report->name = "Bench";
    renderReportChartPictures(*report);
    report->path =
        PdfService::reportFilePath(dir.path().toStdString(), report->name, report->createdAt);
    return report;
}

// The worker's request; its peak memory above what is resident before it, in MiB. `written`
// receives the file's path (a name already taken gets a number).
double composeAndSave(const ReportModel& report, benchmark::State& state, std::string& written) {
    const ExtraPeakMemory memory;
    const IsolateTaskModel reply =
        PdfService::processReport(report, report.kind(), assets(), composeReport);
    if (!reply.isSuccess())
        state.SkipWithError("the report was not written");
    else
        written = std::any_cast<std::string>(reply.data);
    return memory.mebibytes();
}

int pageCountOf(const std::string& path) {
    // Every page object of QPdfWriter's output names its type once.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count("/Type /Page\n"));
}

void BM_LongTestReport(benchmark::State& state) {
    QTemporaryDir dir;
    const auto one =
        readyReport({TestFileAdapter::loadFromBytes(megohmmeterLog("UM", 1, 1).build())}, dir);
    const auto report = readyReport(
        {TestFileAdapter::loadFromBytes(megohmmeterLog("LONGO", 65535, 1).build())}, dir);
    std::string written;
    const double onePeak = composeAndSave(*one, state, written);
    double peak = 0;
    for (auto _ : state)
        peak = composeAndSave(*report, state, written);
    const int pages = pageCountOf(written);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peak;
    state.counters["one_sample_peak_MiB"] = onePeak;
    state.counters["peak_above_MiB"] = peak - onePeak;
}
BENCHMARK(BM_LongTestReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HundredTestsReport(benchmark::State& state) {
    QTemporaryDir dir;
    TestList tests;
    for (int i = 0; i < 100; ++i) {
        tests.push_back(TestFileAdapter::loadFromBytes(
            megohmmeterLog("ENSAIO " + std::to_string(i + 1), 720, 5).build()));
    }
    const auto report = readyReport(std::move(tests), dir);
    double peak = 0;
    std::string written;
    for (auto _ : state)
        peak = composeAndSave(*report, state, written);
    state.counters["pages"] = pageCountOf(written);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_HundredTestsReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The peak resident size of zelmor-cli export-xlsx on these logs, in KiB.
long exportPeakKiB(const std::vector<std::string>& logs, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> args = {ZELMOR_CLI_PATH, "export-xlsx", "--out", out};
        args.insert(args.end(), logs.begin(), logs.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_CliExportMemoryPerSample(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    constexpr int kLogs = 16;
    constexpr int kSamplesPerLog = 62'500;
    std::vector<std::string> full;
    for (int i = 0; i < kLogs; ++i) {
        const auto path = root / "logs" / (std::to_string(i + 1) + ".LOG");
        megohmmeterLog("ENSAIO", kSamplesPerLog, 1).writeTo(path);
        full.push_back(path.string());
    }
    const auto emptyLog = root / "empty" / "1.LOG";
    megohmmeterLog("VAZIO", 0, 1).writeTo(emptyLog);
    std::filesystem::create_directories(root / "out");
    double perSample = 0;
    long none = 0;
    long million = 0;
    for (auto _ : state) {
        none = exportPeakKiB({emptyLog.string()}, (root / "out").string());
        million = exportPeakKiB(full, (root / "out").string());
        if (none < 0 || million < 0) {
            state.SkipWithError("zelmor-cli export-xlsx failed");
            break;
        }
        perSample = static_cast<double>(million - none) * 1024.0 / (kLogs * kSamplesPerLog);
    }
    state.counters["peak_none_MiB"] = static_cast<double>(none) / 1024.0;
    state.counters["peak_1M_MiB"] = static_cast<double>(million) / 1024.0;
    state.counters["bytes_per_sample"] = perSample;
}
BENCHMARK(BM_CliExportMemoryPerSample)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return zelmor::bench::runWidgetBenchmarks(argc, argv, {});
}
