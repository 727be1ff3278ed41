// Formatting a table of a million samples: our own number formatter against ICU doing the same
// job. The texts are checked to be identical before anything is timed.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/unistr.h>

#include "domain/format/fast_number_formatter.h"
#include "domain/format/formatting_locale.h"
#include "domain/format/icu_number_formatter.h"
#include "domain/format/unit_format_helper.h"

namespace {

using namespace zelmor;

// Also the divisor in RatioReporter, so a benchmark added here must format the whole of samples()
// once per iteration, or its ns per value comes out wrong.
constexpr std::size_t kSamples = 1'000'000;
// Both sides must format for the same locale. BM_IcuNumbersOnlyUtf16 spells it out again as
// "pt_BR", so change the two together.
constexpr FormattingLocaleId kLocale = FormattingLocaleId::ptBR;
constexpr UnitScaleEnum kScale = UnitScaleEnum::kilo;
constexpr UnitEnum kUnit = UnitEnum::ohms;

// Resistances in ohms as the instruments log them: single-precision readings (whose doubles
// carry long shortest digit strings) over the whole range, plus some short decimal values.
const std::vector<double>& samples() {
    // Built once, on the first call. main() makes that call through textsAreIdentical(), so no
    // benchmark pays for the generation.
    static const std::vector<double> values = [] {
        // The constant seed gives every run of the same binary the same values, which keeps
        // timings comparable between runs.
        std::mt19937_64 random(20240305);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        // Both ends are included, so raw runs from 0.1 ohm to just under 1e11 ohms.
        std::uniform_int_distribution<int> exponent(-1, 10);
        // Four equally likely kinds: 0 keeps the full double, 1 rounds it, and 2 and 3 both fall
        // to the default, so about half the samples are single-precision readings.
        std::uniform_int_distribution<int> kind(0, 3);
        std::vector<double> out;
        out.reserve(kSamples);
        for (std::size_t i = 0; i < kSamples; ++i) {
            const double raw = mantissa(random) * std::pow(10.0, exponent(random));
            switch (kind(random)) {
                case 0:
                    out.push_back(raw);
                    break;
                case 1:
                    // Keeps one decimal: 123.456 becomes 1234.56, rounds to 1235 and ends as
                    // 123.5.
                    out.push_back(std::round(raw * 10.0) / 10.0);
                    break;
                default:
                    // The float is widened back to double on insertion and keeps its rounding
                    // error: 0.1 would be stored as 0.10000000149011612.
                    out.push_back(static_cast<float>(raw));
                    break;
            }
        }
        return out;
    }();
    return values;
}

// The same text as UnitFormatHelper::format, every number formatted by ICU.
std::string icuFormat(double value) {
    const double x = value / unitScaleFactor(kScale);
    // The decimals are chosen from the scaled x, the number that is printed, and not from the
    // value in ohms.
    std::string out =
        IcuNumberFormatter::formatFixed(x, UnitFormatHelper::decimalsForTotalDigits(x), kLocale);
    // A narrow no-break space. These bytes have to match the separator of
    // UnitFormatHelper::format, or textsAreIdentical() stops the program before any timing.
    out += "\u202F";
    out += unitScalePrefix(kScale);
    out += unitSymbol(kUnit);
    return out;
}

void BM_UnitFormatHelperFormat(benchmark::State& state) {
    // format() is given no locale in its call, unlike the ICU and number-only calls, so the scope
    // has to be alive around the loop.
    FormattingLocale::Scope scope(kLocale);
    const auto& values = samples();
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(UnitFormatHelper::format(value, kScale, kUnit));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_UnitFormatHelperFormat)->Unit(benchmark::kMillisecond);

void BM_IcuSameTexts(benchmark::State& state) {
    const auto& values = samples();
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(icuFormat(value));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_IcuSameTexts)->Unit(benchmark::kMillisecond);

// ICU's own floor: ready formatters, numbers only, UTF-16 texts into one reused buffer. No
// prefix, unit or UTF-8 conversion, so this is less work than either formatter above does.
void BM_IcuNumbersOnlyUtf16(benchmark::State& state) {
    // ICU calls do nothing once status holds a failure, so the single check after the loop covers
    // all five formatters.
    UErrorCode status = U_ZERO_ERROR;
    // The index is the number of decimals, 0 to 4. The timed loop uses decimalsForTotalDigits() as
    // index without a check, so a result above 4 would need a larger array.
    std::array<std::unique_ptr<icu::DecimalFormat>, 5> formats;
    for (int digits = 0; digits < 5; ++digits) {
        // DecimalFormat adopts the symbols object and deletes it, hence the bare new.
        formats[digits] = std::make_unique<icu::DecimalFormat>(
            icu::UnicodeString("#,##0.###"),
            new icu::DecimalFormatSymbols(icu::Locale("pt_BR"), status), status);
        // Equal minimum and maximum fix the number of decimals, overriding the pattern's zero to
        // three: with digits = 2, 1234.5 gives "1.234,50".
        formats[digits]->setMinimumFractionDigits(digits);
        formats[digits]->setMaximumFractionDigits(digits);
    }
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU formatter");
        return;
    }
    const auto& values = samples();
    icu::UnicodeString text;
    for (auto _ : state) {
        for (double value : values) {
            const double x = value / unitScaleFactor(kScale);
            // format() appends to text, so without this each number would be added after the
            // previous ones.
            text.remove();
            formats[UnitFormatHelper::decimalsForTotalDigits(x)]->format(x, text);
            benchmark::DoNotOptimize(text.getBuffer());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_IcuNumbersOnlyUtf16)->Unit(benchmark::kMillisecond);

// Numbers only on our side too, appended into one reused buffer.
void BM_FastNumbersOnly(benchmark::State& state) {
    const auto& values = samples();
    std::string text;
    for (auto _ : state) {
        for (double value : values) {
            const double x = value / unitScaleFactor(kScale);
            text.clear();
            FastNumberFormatter::appendFixed(text, x, UnitFormatHelper::decimalsForTotalDigits(x),
                                             kLocale);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FastNumbersOnly)->Unit(benchmark::kMillisecond);

// Prints ns per value and the speed-up of each of our benchmarks over its ICU floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median speaks for the benchmark, else its single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string& name = run.run_name.function_name;
            // Single runs overwrite each other until a median arrives; from then on only a median
            // may replace the value.
            if (median || (run.run_type == Run::RT_Iteration && _medians.count(name) == 0)) {
                // The multiplier is time units per second: 30 ms / 1000 * 1e9 / 1,000,000 samples
                // = 30 ns per value.
                _nsPerValue[name] = run.GetAdjustedRealTime() /
                                    benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9 /
                                    static_cast<double>(kSamples);
                if (median) {
                    _medians.insert(name);
                }
            }
        }
    }
    // The library calls this after the last benchmark, when the times of both sides of each ratio
    // are known.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nns per value:\n");
        for (const auto& [name, ns] : _nsPerValue) {
            std::printf("  %-28s %8.1f\n", name.c_str(), ns);
        }
        ratio("BM_IcuSameTexts", "BM_UnitFormatHelperFormat");
        ratio("BM_IcuNumbersOnlyUtf16", "BM_FastNumbersOnly");
        // Sets our complete text, with prefix and unit, against ICU's lighter numbers-only job, so
        // this is the strictest of the three ratios.
        ratio("BM_IcuNumbersOnlyUtf16", "BM_UnitFormatHelperFormat");
    }

private:
    void ratio(const std::string& floor, const std::string& ours) {
        // A benchmark that was filtered out or failed has no entry. The check leaves its ratio
        // out, where operator[] would insert a zero time.
        if (_nsPerValue.count(floor) != 0 && _nsPerValue.count(ours) != 0) {
            // Floor over ours, so above 1 means ours is faster: 300 ns against 30 ns prints 10.0x.
            std::printf("  %s / %s = %.1fx\n", floor.c_str(), ours.c_str(),
                        _nsPerValue[floor] / _nsPerValue[ours]);
        }
    }
    std::map<std::string, double> _nsPerValue;
    // Names whose entry in _nsPerValue is already a median.
    std::set<std::string> _medians;
};

// A faster formatter that writes other texts is worth nothing.
bool textsAreIdentical() {
    FormattingLocale::Scope scope(kLocale);
    std::size_t mismatches = 0;
    for (double value : samples()) {
        const std::string ours = UnitFormatHelper::format(value, kScale, kUnit);
        const std::string icu = icuFormat(value);
        // The increment runs only for differing texts, so every mismatch is counted but just the
        // first five are printed.
        if (ours != icu && ++mismatches <= 5) {
            std::fprintf(stderr, "%.17g: ours \"%s\", ICU \"%s\"\n", value, ours.c_str(),
                         icu.c_str());
        }
    }
    std::printf("%zu values formatted, %zu texts differ from ICU\n", samples().size(), mismatches);
    return mismatches == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv; whatever remains is reported as unrecognized and
    // ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!textsAreIdentical()) {
        return 1;
    }
    RatioReporter reporter;
    // Calls the reporter's Finalize() at its end, which prints the ratios, so main() prints none
    // itself.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
