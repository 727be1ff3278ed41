// Reading test logs from disk. Each measurement has a floor in the same binary, the bare system
// calls that fetch the same bytes, and the ratio to it is printed at the end:
//   - the heads of 10,000 logs of all kinds in one folder (what a tests-folder scan does) against
//     open() + read() of the same header bytes of each file;
//   - the same 10,000 logs scanned through the test file service, from the request to the
//     publication of the whole list (listing, worker thread, replies merged on the caller's
//     thread), against reading the heads directly;
//   - whole megohmmeter logs of 3,600 and 1,000,000 samples, display scaling included, against
//     reading the whole file.

#include <malloc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include "core/adapters/test_file_adapter.h"
#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "domain/helpers/local_time_zone.h"
#include "domain/models/test_megohmmeter_model.h"
#include "floors.h"
#include "ratio_reporter.h"
#include "support/test_log_builder.h"

namespace {

using namespace zelmor;

constexpr std::size_t kHeadFiles = 10'000;

std::filesystem::path benchFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelmor-log-bench-" + std::to_string(getpid()));
    return folder;
}

// 10,000 logs cycling through the five kinds; megohmmeter and microohmmeter logs carry a few
// minutes of samples so that the files are as large as real ones.
const std::vector<std::string>& headFiles() {
    static const std::vector<std::string> paths = [] {
        const auto folder = benchFolder() / "heads";
        std::filesystem::create_directories(folder);
        std::vector<std::string> out;
        out.reserve(kHeadFiles);
        for (std::size_t i = 0; i < kHeadFiles; ++i) {
            TestLogBuilder log = [&] {
                switch (i % 5) {
                    case 0: {
                        auto b = TestLogBuilder::megohmmeter().testType(1);
                        for (std::uint16_t t = 0; t < 600; ++t) {
                            b.megohmmeterEntry(1e9F + t, 1e-6F, 5000.0F, t);
                        }
                        return b;
                    }
                    case 1: {
                        auto b = TestLogBuilder::microohmmeter().testType(1).infoU8(2, 4);
                        for (std::uint32_t t = 0; t < 300; ++t) {
                            b.microohmmeterEntry(t, 150.0F, 10000.0F);
                        }
                        return b;
                    }
                    case 2:
                        return TestLogBuilder::ttr();
                    case 3:
                        return TestLogBuilder::groundMeter();
                    default:
                        return TestLogBuilder::milliohmmeter();
                }
            }();
            log.index(static_cast<std::uint32_t>(i));
            out.push_back((folder / (std::to_string(i) + ".LOG")).string());
            log.writeTo(out.back());
        }
        return out;
    }();
    return paths;
}

std::string megohmmeterFile(std::size_t samples) {
    const auto path = benchFolder() / ("megohmmeter-" + std::to_string(samples) + ".LOG");
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(benchFolder());
        auto log = TestLogBuilder::megohmmeter().testType(1);
        for (std::size_t i = 0; i < samples; ++i) {
            const auto t = static_cast<float>(i);
            log.megohmmeterEntry(1e6F + 1234.5F * t, 1e-6F + 1e-9F * t, 5000.0F - 0.001F * t,
                                 static_cast<std::uint16_t>(i));
        }
        log.writeTo(path);
    }
    return path.string();
}

// The floor: the same bytes as the head reader fetches (96 header bytes, then the 80 or 32 of
// the info header), with nothing decoded.
void BM_ReadHeadsFloor(benchmark::State& state) {
    const auto& paths = headFiles();
    std::uint8_t buffer[176];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("open failed");
                return;
            }
            ssize_t n = ::read(fd, buffer, 96);
            const std::size_t info = buffer[9] >= 4 && buffer[9] <= 6 ? 80 : 32;
            n += ::read(fd, buffer + 96, info);
            ::close(fd);
            bytes += static_cast<std::size_t>(n);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ReadHeadsFloor)->Unit(benchmark::kMillisecond);

void BM_ReadHeads(benchmark::State& state) {
    const auto& paths = headFiles();
    for (auto _ : state) {
        std::size_t read = 0;
        for (const auto& path : paths) {
            const TestPtr test = TestFileAdapter::readHeadFromFile(path);
            read += test->index >= 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ReadHeads)->Unit(benchmark::kMillisecond);

// A scan as the program runs it at start-up: one request per log to the worker thread, each reply
// merged into the list on this thread, until the list holding every test has been published.
void BM_ServiceScan(benchmark::State& state) {
    const auto& paths = headFiles();
    const std::filesystem::path folder = std::filesystem::path(paths.front()).parent_path();
    FileService files(benchFolder() / "documents");
    for (auto _ : state) {
        TestFileService service(files, std::chrono::milliseconds(0));
        QEventLoop loop;
        QObject::connect(&service, &TestFileService::streamTests, &loop, [&] {
            if (service.tests().size() == paths.size()) loop.quit();
        });
        QTimer::singleShot(60'000, &loop, [&] {
            state.SkipWithError("the scan did not finish");
            loop.quit();
        });
        service.getAllFromFolder(folder, /*isFromDevice=*/false, /*isFromLocal=*/true);
        loop.exec();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ServiceScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing that starts a scan, on its own.
void BM_ListFolder(benchmark::State& state) {
    const auto& paths = headFiles();
    const std::filesystem::path folder = std::filesystem::path(paths.front()).parent_path();
    FileService files(benchFolder() / "documents");
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.getAllFilesFromFolderAsync(folder).size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// Where the time of a head goes beyond the system calls: decoding the same heads from memory,
// and the parts of that which are only the construction of a fresh record.
void BM_DecodeHeadsFromMemory(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> heads;
    for (const auto& path : headFiles()) {
        std::vector<std::uint8_t> bytes(176);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bytes.resize(static_cast<std::size_t>(::read(fd, bytes.data(), bytes.size())));
        ::close(fd);
        heads.push_back(std::move(bytes));
    }
    for (auto _ : state) {
        for (const auto& bytes : heads) {
            benchmark::DoNotOptimize(TestFileAdapter::readHeadFromBytes(bytes));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * heads.size()));
}
BENCHMARK(BM_DecodeHeadsFromMemory)->Unit(benchmark::kMillisecond);

void BM_NewTestRecord(benchmark::State& state) {
    for (auto _ : state) {
        for (int kind = 0; kind < 5; ++kind) {
            benchmark::DoNotOptimize(makeTestForDeviceType(static_cast<DeviceTypeEnum>(kind)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_NewTestRecord);

void BM_NewDeviceRecord(benchmark::State& state) {
    for (auto _ : state) {
        DeviceModel device;
        benchmark::DoNotOptimize(device.id.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDeviceRecord);

void BM_Uuid(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Uuid);

void BM_CurrentDateTime(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QDateTime::currentDateTime());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrentDateTime);

void BM_ReadWholeFileFloor(benchmark::State& state) {
    const std::string path = megohmmeterFile(static_cast<std::size_t>(state.range(0)));
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        auto bytes = zelmor::bench::readWholeFile(path.c_str(), size);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadWholeFileFloor)->Arg(3600)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Head and data, as a result screen opens a test: samples decoded and their series scaled.
void BM_LoadMegohmmeter(benchmark::State& state) {
    const std::string path = megohmmeterFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const TestPtr test = TestFileAdapter::loadFromFile(path);
        benchmark::DoNotOptimize(testAs<TestMegohmmeterModel>(*test).series.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadMegohmmeter)->Arg(3600)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Heap bytes a whole load leaves held per sample: the samples and their scaled series (the file's
// bytes are gone by then). Goal: at most 64.
void BM_LoadedMegohmmeterBytesPerSample(benchmark::State& state) {
    const auto samples = static_cast<std::size_t>(state.range(0));
    const std::string path = megohmmeterFile(samples);
    double bytesPerSample = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const auto before = mallinfo2();
        const TestPtr test = TestFileAdapter::loadFromFile(path);
        const auto after = mallinfo2();
        bytesPerSample = static_cast<double>((after.uordblks + after.hblkhd) -
                                             (before.uordblks + before.hblkhd)) /
                         static_cast<double>(samples);
        benchmark::DoNotOptimize(test.get());
    }
    state.counters["bytes_per_sample"] = bytesPerSample;
}
BENCHMARK(BM_LoadedMegohmmeterBytesPerSample)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The series scaling alone, to tell how much of a load is decoding and how much scaling.
void BM_MegohmmeterProcessScale(benchmark::State& state) {
    const TestPtr loaded =
        TestFileAdapter::loadFromFile(megohmmeterFile(static_cast<std::size_t>(state.range(0))));
    auto& test = testAs<TestMegohmmeterModel>(*loaded);
    for (auto _ : state) {
        test.processScale();
        benchmark::DoNotOptimize(test.series.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MegohmmeterProcessScale)->Arg(3600)->Arg(1'000'000)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    // As the programs do at start-up.
    zelmor::LocalTimeZone::pinZoneFile();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    zelmor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to the floors:\n");
    reporter.printRatio("BM_ReadHeads", "BM_ReadHeadsFloor");
    reporter.printRatio("BM_DecodeHeadsFromMemory", "BM_ReadHeadsFloor");
    reporter.printRatio("BM_ServiceScan/real_time", "BM_ReadHeads");
    reporter.printRatio("BM_ServiceScan/real_time", "BM_ReadHeadsFloor");
    reporter.printRatio("BM_LoadMegohmmeter/3600", "BM_ReadWholeFileFloor/3600");
    reporter.printRatio("BM_LoadMegohmmeter/1000000", "BM_ReadWholeFileFloor/1000000");
    reporter.printRatio("BM_MegohmmeterProcessScale/3600", "BM_LoadMegohmmeter/3600");
    reporter.printRatio("BM_MegohmmeterProcessScale/1000000", "BM_LoadMegohmmeter/1000000");
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
