// The box store against the system calls it cannot avoid, with the ratios printed at the end:
//   - putting 100,000 small frames under new keys into a new box, against write()ing the same
//     frame bytes into a new file, one write() per frame and no fsync, as the store does;
//   - opening a box of 100,000 frames, against reading the whole file, and decoding its frames
//     from memory without building the table, to tell the two apart;
//   - 10,000 puts rewriting 100 keys, the program's pattern of saving whole lists again: the box
//     compacts every 61 puts, and each compaction flushes the new file to disk.
// Files go to a folder under the system's temporary folder, removed at the end.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QLoggingCategory>

#include "core/storage/box.h"
#include "core/storage/box_frame.h"
#include "floors.h"
#include "ratio_reporter.h"
#include "support/box_file_builder.h"

namespace {

using namespace zelmor;
namespace fs = std::filesystem;

constexpr std::size_t kFrames = 100'000;
constexpr std::size_t kRewrites = 10'000;
constexpr std::size_t kRewrittenKeys = 100;

fs::path benchFolder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("zelmor-box-bench-" + std::to_string(getpid()));
    return folder;
}

// Keys and values of the size the program's own small entries have: a short text key and a
// short text value, about 30 bytes a frame.
std::string keyOf(std::size_t i, std::size_t keys) {
    return "key-" + std::to_string(i % keys);
}
std::string valueOf(std::size_t i) {
    return "value " + std::to_string(i);
}

const std::vector<std::string>& keys(std::size_t distinct) {
    static std::map<std::size_t, std::vector<std::string>> byCount;
    auto& list = byCount[distinct];
    if (list.empty()) {
        for (std::size_t i = 0; i < kFrames; ++i) {
            list.push_back(keyOf(i, distinct));
        }
    }
    return list;
}

const std::vector<std::string>& values() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < kFrames; ++i) {
            out.push_back(valueOf(i));
        }
        return out;
    }();
    return list;
}

// The frames the store writes for the puts, made by the builder.
const std::vector<BoxFileBuilder::Bytes>& frames() {
    static const std::vector<BoxFileBuilder::Bytes> list = [] {
        std::vector<BoxFileBuilder::Bytes> out;
        for (std::size_t i = 0; i < kFrames; ++i) {
            out.push_back(BoxFileBuilder::frame(BoxFileBuilder::textKey(keys(kFrames)[i]),
                                                BoxFileBuilder::textValue(values()[i])));
        }
        return out;
    }();
    return list;
}

void removeBoxFiles(const std::string& name) {
    std::error_code ignored;
    fs::remove(benchFolder() / (name + ".box"), ignored);
    fs::remove(benchFolder() / (name + ".boxc"), ignored);
}

void BM_PutFloor(benchmark::State& state) {
    fs::create_directories(benchFolder());
    const auto& bytes = frames();
    const fs::path path = benchFolder() / "floor.box";
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeBoxFiles("floor");
        state.ResumeTiming();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        for (const auto& frame : bytes) {
            written += static_cast<std::size_t>(::write(fd, frame.data(), frame.size()));
        }
        ::close(fd);
    }
    benchmark::DoNotOptimize(written);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_PutFloor)->Unit(benchmark::kMillisecond);

void putAll(benchmark::State& state, std::size_t puts, std::size_t distinctKeys, const char* name) {
    fs::create_directories(benchFolder());
    const auto& keyList = keys(distinctKeys);
    const auto& valueList = values();
    for (auto _ : state) {
        state.PauseTiming();
        removeBoxFiles(name);
        state.ResumeTiming();
        auto box = Box::open(benchFolder(), name);
        for (std::size_t i = 0; i < puts; ++i) {
            box->put(keyList[i], valueList[i]);
        }
        state.PauseTiming();
        if (box->size() != std::min(puts, distinctKeys)) {
            state.SkipWithError("lost keys");
        }
        box.reset();  // freeing the table is not part of writing
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * puts));
}

void BM_Put(benchmark::State& state) {
    putAll(state, kFrames, kFrames, "put");
}
BENCHMARK(BM_Put)->Unit(benchmark::kMillisecond);

void BM_PutRewriting(benchmark::State& state) {
    putAll(state, kRewrites, kRewrittenKeys, "rewrite");
}
BENCHMARK(BM_PutRewriting)->Unit(benchmark::kMillisecond);

fs::path bigBox() {
    const fs::path path = benchFolder() / "big.box";
    if (!fs::exists(path)) {
        fs::create_directories(benchFolder());
        BoxFileBuilder file;
        for (const auto& frame : frames()) {
            file.append(frame);
        }
        file.writeTo(path);
    }
    return path;
}

void BM_OpenFloor(benchmark::State& state) {
    const fs::path path = bigBox();
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    for (auto _ : state) {
        auto bytes = zelmor::bench::readWholeFile(path.c_str(), size);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_OpenFloor)->Unit(benchmark::kMillisecond);

// Checksums and decoding alone, to tell how much of an open is reading frames and how much is
// building the table.
void BM_DecodeFramesFromMemory(benchmark::State& state) {
    const BoxFileBuilder::Bytes bytes = BoxFileBuilder::readFile(bigBox());
    for (auto _ : state) {
        BoxFrameReader reader(bytes);
        BoxFrame frame;
        std::size_t count = 0;
        while (reader.next(frame)) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_DecodeFramesFromMemory)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    const fs::path path = bigBox();
    for (auto _ : state) {
        auto box = Box::open(path.parent_path(), "big");
        state.PauseTiming();
        if (box->size() != kFrames) {
            state.SkipWithError("lost keys");
        }
        box.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    QLoggingCategory::setFilterRules(QStringLiteral("zelmor.storage.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    zelmor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to the floors (goal for BM_Put: at most 1.3x):\n");
    reporter.printRatio("BM_Put", "BM_PutFloor");
    reporter.printRatio("BM_Open", "BM_OpenFloor");
    reporter.printRatio("BM_DecodeFramesFromMemory", "BM_OpenFloor");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
