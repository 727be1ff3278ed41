// processScale turns every sample into three scaled values (the texts are made when shown); a
// long megohmmeter run (an hour at one sample a second, or a million samples from a logging
// session) must scale in well under a second and without bloating memory.

#include <malloc.h>

#include <benchmark/benchmark.h>

#include "domain/format/formatting_locale.h"
#include "domain/models/test_megohmmeter_model.h"

namespace {

using zelmor::TestMegohmmeterModel;

std::shared_ptr<TestMegohmmeterModel> makeTest(std::size_t samples) {
    auto test = std::make_shared<TestMegohmmeterModel>();
    std::vector<zelmor::TestMegohmmeterDataModel> values;
    values.reserve(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // Values that sweep the magnitudes a real insulation test passes through.
        const double t = static_cast<double>(i);
        values.push_back({static_cast<std::int64_t>(i), 5000.0 - (i % 97) * 1.37,
                          0.000001234 * (1.0 + (i % 1000) / 7.0), 1.0e6 + t * 1234.567});
    }
    test->data =
        std::make_shared<const std::vector<zelmor::TestMegohmmeterDataModel>>(std::move(values));
    return test;
}

void BM_ProcessScale(benchmark::State& state) {
    zelmor::FormattingLocale::setCurrent("pt_BR");
    const auto samples = static_cast<std::size_t>(state.range(0));
    auto test = makeTest(samples);
    for (auto _ : state) {
        test->processScale();
        benchmark::DoNotOptimize(test->series.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples));
}
BENCHMARK(BM_ProcessScale)->Arg(3600)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Heap bytes held per sample once the record is scaled: samples plus the scaled series.
void BM_ProcessScaleMemoryPerSample(benchmark::State& state) {
    zelmor::FormattingLocale::setCurrent("pt_BR");
    const std::size_t samples = 1'000'000;
    double bytesPerSample = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const auto before = mallinfo2();
        auto test = makeTest(samples);
        test->processScale();
        const auto after = mallinfo2();
        const double used = static_cast<double>((after.uordblks + after.hblkhd) -
                                                (before.uordblks + before.hblkhd));
        bytesPerSample = used / static_cast<double>(samples);
        benchmark::DoNotOptimize(test.get());
    }
    state.counters["bytes_per_sample"] = bytesPerSample;
}
BENCHMARK(BM_ProcessScaleMemoryPerSample)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
