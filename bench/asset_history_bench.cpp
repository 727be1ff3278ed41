// Asset histories over 10,000 local logs (500 assets of 20 tests, the five kinds, megohmmeter runs
// of ten minutes), each measured against its floor in the same binary:
//   - "Histórico do ativo" of one asset: from the scan the test file service keeps (heads only,
//     made before the timing) to the history page shown, its logs read whole, figures, verdicts
//     and charts made; against reading those logs' bytes. The same for an asset of 200 tests.
//   - zelmor-cli history --json over the whole folder, the process from start to exit, against
//     open() + read() of every log's bytes; and the same work inside this process, to tell the
//     reading and grouping from the program's start.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include "core/adapters/test_file_adapter.h"
#include "core/judgement/asset_history.h"
#include "domain/helpers/local_time_zone.h"
#include "floors.h"
#include "ratio_reporter.h"
#include "support/test_log_builder.h"
#include "ui/kit/custom_full_screen_view.h"
#include "ui/modules/asset_history_view.h"
#include "ui/shell/full_screen_page.h"

extern char** environ;

namespace {

using namespace zelmor;
namespace fs = std::filesystem;

constexpr std::size_t kAssets = 500;
constexpr std::size_t kTestsPerAsset = 20;
constexpr std::size_t kBigAssetTests = 200;

fs::path benchFolder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("zelmor-history-bench-" + std::to_string(getpid()));
    return folder;
}

TestLogBuilder logOf(std::size_t asset, std::size_t test) {
    TestLogBuilder log = [&] {
        switch (asset % 5) {
            case 0: {
                auto b = TestLogBuilder::megohmmeter().testType(1).infoF32(30, 2.1f);
                for (std::uint16_t t = 0; t < 600; ++t)
                    b.megohmmeterEntry(1e9F - 1e6F * float(test) + t, 1e-6F, 5000.0F, t);
                return b;
            }
            case 1: {
                auto b = TestLogBuilder::microohmmeter().testType(1);
                for (std::uint32_t t = 0; t < 300; ++t)
                    b.microohmmeterEntry(t, 150.0F + float(test), 10000.0F);
                return b;
            }
            case 2:
                return TestLogBuilder::ttr().infoU8(11, 1).f32At(144, 0.01f * float(test));
            case 3:
                return TestLogBuilder::groundMeter().testType(1).f32At(148, 5.0f + float(test));
            default:
                return TestLogBuilder::milliohmmeter().f32At(128, 10.0f + float(test));
        }
    }();
    const std::int64_t start =
        QDateTime(QDate(2005, 1, 1), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
    log.name("ATIVO " + std::to_string(asset))
        .index(static_cast<std::uint32_t>(asset * 1000 + test))
        .createdAt(start + std::int64_t(test) * 30 * 86400);
    return log;
}

struct Folder {
    std::vector<std::string> paths;
    std::vector<std::size_t> sizes;
    TestList scanned;  // the heads, as the test file service keeps them
};

// The 10,000 logs, and one asset of 200 beside them.
const Folder& folder() {
    static const Folder made = [] {
        Folder f;
        const fs::path root = benchFolder() / "Tests";
        const auto add = [&](const TestLogBuilder& log, const fs::path& path) {
            log.writeTo(path);
            f.paths.push_back(path.string());
            f.sizes.push_back(log.size());
            TestPtr head = TestFileAdapter::readHeadFromFile(path);
            head->pathLocal = path.string();
            f.scanned.push_back(std::move(head));
        };
        for (std::size_t a = 0; a < kAssets; ++a) {
            for (std::size_t t = 0; t < kTestsPerAsset; ++t)
                add(logOf(a, t), root / ("S" + std::to_string(a % 7)) /
                                     (std::to_string(a) + "_" + std::to_string(t) + ".LOG"));
        }
        for (std::size_t t = 0; t < kBigAssetTests; ++t)
            add(logOf(kAssets * 5, t), benchFolder() / "big" / (std::to_string(t) + ".LOG"));
        return f;
    }();
    return made;
}

std::vector<std::size_t> assetFiles(std::size_t asset) {
    const AssetKey key =
        AssetKey::of(DeviceTypeEnum::megohmmeter, "ATIVO " + std::to_string(asset));
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < folder().scanned.size(); ++i) {
        if (AssetKey::of(*folder().scanned[i]) == key)
            found.push_back(i);
    }
    return found;
}

// The floor of one asset's page: its logs' bytes.
void BM_AssetLogsBytesFloor(benchmark::State& state) {
    const std::vector<std::size_t> files = assetFiles(std::size_t(state.range(0)));
    for (auto _ : state) {
        for (std::size_t i : files) {
            auto bytes = bench::readWholeFile(folder().paths[i].c_str(), folder().sizes[i]);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_AssetLogsBytesFloor)->Arg(0)->Arg(kAssets * 5)->Unit(benchmark::kMillisecond);

// "Histórico do ativo" from a result screen: the asset's logs picked from the scan, read whole
// and judged, the page built and shown over the window and its first frame drawn.
void BM_AssetHistoryShown(benchmark::State& state) {
    const Folder& f = folder();
    const TestPtr of = f.scanned[assetFiles(std::size_t(state.range(0))).front()];
    QWidget window;
    window.resize(1280, 720);
    window.show();
    for (auto _ : state) {
        const auto logs = AssetHistories::localLogsOf(f.scanned, AssetKey::of(*of));
        AssetHistory history = AssetHistories::load(logs, {});
        CustomFullScreenView* page =
            showFullScreenPage(&window, new AssetHistoryView(std::move(history)));
        QApplication::processEvents();
        QImage frame(page->size(), QImage::Format_ARGB32);
        page->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        delete page;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssetHistoryShown)
    ->Arg(0)
    ->Arg(kAssets * 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor of the command: every log's bytes.
void BM_AllLogsBytesFloor(benchmark::State& state) {
    const Folder& f = folder();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kAssets * kTestsPerAsset; ++i) {
            auto bytes = bench::readWholeFile(f.paths[i].c_str(), f.sizes[i]);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_AllLogsBytesFloor)->Unit(benchmark::kMillisecond);

// The command's work without its process and its folder walk: every log read for its history on
// two threads, grouped, and each history written as JSON in blocks as it is made, as the command
// writes it, to /dev/null.
void BM_HistoryJsonInProcess(benchmark::State& state) {
    const Folder& f = folder();
    const std::vector<std::string> files(f.paths.begin(),
                                         f.paths.begin() + kAssets * kTestsPerAsset);
    // As a folder's listing gives them.
    const std::vector<TestLogFile::Origin> listed(files.size(), TestLogFile::Origin::listed);
    std::FILE* const sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        std::vector<std::string> failures;
        std::vector<std::string> paths = files;
        auto rows = AssetHistories::readRowsForHistory(paths, listed, {}, failures, 2);
        constexpr std::size_t kBlock = 64 * 1024;
        std::string block;
        block.reserve(2 * kBlock);
        AssetHistories::eachHistoryFromRows(
            std::move(rows), std::move(paths), {}, [&](AssetHistory&& history) {
                history.appendJson(block);
                if (block.size() >= kBlock) {
                    std::fwrite(block.data(), 1, block.size(), sink);
                    block.clear();
                }
            });
        std::fwrite(block.data(), 1, block.size(), sink);
    }
    std::fclose(sink);
}
BENCHMARK(BM_HistoryJsonInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Spawned as a shell spawns it (posix_spawn, no copy of this process's memory map): a fork of
// this benchmark, which holds the whole scan, cost tens of milliseconds of its own.
void BM_CliHistory(benchmark::State& state) {
    folder();
    std::string tests = (benchFolder() / "Tests").string();
    std::string program = ZELMOR_CLI_PATH;
    std::string command = "history";
    std::string json = "--json";
    char* argv[] = {program.data(), command.data(), json.data(), tests.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("zelmor-cli history failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_CliHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    zelmor::LocalTimeZone::pinZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    zelmor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to the floors:\n");
    reporter.printRatio("BM_AssetHistoryShown/0/real_time", "BM_AssetLogsBytesFloor/0");
    reporter.printRatio("BM_AssetHistoryShown/2500/real_time", "BM_AssetLogsBytesFloor/2500");
    reporter.printRatio("BM_HistoryJsonInProcess/real_time", "BM_AllLogsBytesFloor");
    reporter.printRatio("BM_CliHistory/real_time", "BM_AllLogsBytesFloor");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
