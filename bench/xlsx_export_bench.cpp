// Spreadsheet export of a long megohmmeter run: one sheet row per sample. The export goes through
// the program's own entry point (TestFileAdapter::exportToXls: column table, texts, temporary
// file, flush and rename) and is compared with its floor, a bare libxlsxwriter loop that writes
// the same cells (the same texts made beforehand, the same numbers) in the same constant-memory
// mode. The ratio of the two is printed at the end.
//
// Memory must not grow with the number of rows: the peak resident memory that each export adds
// to what the process already holds (its test records) is reported for 100,000 and 1,000,000
// rows, as the counter extra_peak_MiB.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QDateTime>

#include "core/adapters/test_file_adapter.h"
#include "domain/helpers/date_time_helper.h"
#include "domain/models/test_megohmmeter_model.h"
#include "peak_memory.h"
#include "ratio_reporter.h"

namespace {

using zelmor::bench::ExtraPeakMemory;

using namespace zelmor;

std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("zelmor-xlsx-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A scaled megohmmeter record with `samples` samples whose values sweep the magnitudes of a
// real insulation test, so that numbers take their usual number of digits.
std::shared_ptr<TestMegohmmeterModel> makeTest(std::size_t samples) {
    auto test = std::make_shared<TestMegohmmeterModel>();
    test->name = "ENSAIO 17";
    test->polarizationIndex = 1.6;
    test->dielectricAbsorptionRatio = 1.25;
    test->dielectricDischarge = 0.8;
    test->capacitance = 1.5e-9;
    test->insulationResistance20O = 1.2e9;
    test->insulationResistance20S = 1.1e9;
    test->insulationResistance40O = 3.4e8;
    test->insulationResistance40S = 3.1e8;
    std::vector<zelmor::TestMegohmmeterDataModel> values;
    values.reserve(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i);
        values.push_back({static_cast<std::int64_t>(i), 5000.0 - (i % 97) * 1.37,
                          0.000001234 * (1.0 + (i % 1000) / 7.0), 1.0e6 + t * 1234.567});
    }
    test->setSamples(std::move(values));
    return test;
}

const std::shared_ptr<TestMegohmmeterModel>& testOf(std::size_t samples) {
    static std::map<std::size_t, std::shared_ptr<TestMegohmmeterModel>> tests;
    auto& test = tests[samples];
    if (!test) {
        test = makeTest(samples);
    }
    return test;
}

const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 5, 9));

void BM_ExportMegohmmeter(benchmark::State& state) {
    const auto samples = static_cast<std::size_t>(state.range(0));
    const std::vector<TestPtr> tests = {testOf(samples)};
    double extraPeak = 0;
    for (auto _ : state) {
        const ExtraPeakMemory memory;
        const auto path = TestFileAdapter::exportToXls(benchFolder(), tests, kNow);
        extraPeak = std::max(extraPeak, memory.mebibytes());
        benchmark::DoNotOptimize(path);
    }
    state.counters["extra_peak_MiB"] = extraPeak;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}

// The floor: the same cells with nothing around them. The texts of the time column are made
// before the clock starts, and the file is neither flushed to the disk nor renamed.
void BM_BareLibxlsxwriter(benchmark::State& state) {
    const auto samples = static_cast<std::size_t>(state.range(0));
    const TestMegohmmeterModel& test = *testOf(samples);
    std::vector<std::string> times;
    times.reserve(samples);
    for (const auto& sample : *test.data) {
        times.push_back(DateTimeHelper::getStringHourFromInt(sample.time));
    }
    const char* const headers[] = {"Ensaio",
                                   "Index",
                                   "Tempo",
                                   "Tensão (kV)",
                                   "Resistência (kΩ)",
                                   "Corrente (mA)",
                                   "Índice de polarização (P.I)",
                                   "Índice de absorção dialética (D.A.I)",
                                   "Dieletric Discharge (D.D)",
                                   "Capacitância",
                                   "RK20-O",
                                   "RK20-S",
                                   "RK40-O",
                                   "RK40-S"};
    const std::string folder = benchFolder().string();
    const std::string path = (benchFolder() / "bare.xlsx").string();
    double extraPeak = 0;
    for (auto _ : state) {
        const ExtraPeakMemory memory;
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.c_str());
        lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (lxw_col_t column = 0; column < 14; ++column) {
            worksheet_write_string(sheet, 0, column, headers[column], nullptr);
        }
        for (std::size_t i = 0; i < samples; ++i) {
            const auto row = static_cast<lxw_row_t>(i + 1);
            worksheet_write_string(sheet, row, 0, test.name.c_str(), nullptr);
            worksheet_write_number(sheet, row, 1, static_cast<double>(i + 1), nullptr);
            worksheet_write_string(sheet, row, 2, times[i].c_str(), nullptr);
            worksheet_write_number(sheet, row, 3, test.voltageValues()[i], nullptr);
            worksheet_write_number(sheet, row, 4, test.resistanceValues()[i], nullptr);
            worksheet_write_number(sheet, row, 5, test.currentValues()[i], nullptr);
            worksheet_write_number(sheet, row, 6, test.polarizationIndex, nullptr);
            worksheet_write_number(sheet, row, 7, test.dielectricAbsorptionRatio, nullptr);
            worksheet_write_number(sheet, row, 8, test.dielectricDischarge, nullptr);
            worksheet_write_number(sheet, row, 9, test.capacitance, nullptr);
            worksheet_write_number(sheet, row, 10, test.insulationResistance20O, nullptr);
            worksheet_write_number(sheet, row, 11, test.insulationResistance20S, nullptr);
            worksheet_write_number(sheet, row, 12, test.insulationResistance40O, nullptr);
            worksheet_write_number(sheet, row, 13, test.insulationResistance40S, nullptr);
        }
        if (workbook_close(workbook) != LXW_NO_ERROR) {
            state.SkipWithError("workbook_close failed");
            return;
        }
        extraPeak = std::max(extraPeak, memory.mebibytes());
    }
    state.counters["extra_peak_MiB"] = extraPeak;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}

// Each run of a million rows takes seconds: a few iterations are plenty.
BENCHMARK(BM_BareLibxlsxwriter)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMegohmmeter)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    zelmor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* rows : {"100000", "1000000"}) {
        reporter.printRatio(std::string("BM_ExportMegohmmeter/") + rows + "/iterations:3",
                            std::string("BM_BareLibxlsxwriter/") + rows + "/iterations:3");
    }
    std::filesystem::remove_all(benchFolder());
    benchmark::Shutdown();
    return 0;
}
