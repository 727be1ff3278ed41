// A megohmmeter run can hold 100,000 samples. Creating its line chart and drawing it on screen
// must stay well under 200 ms, and so must the report's picture of it. The floor is drawing a
// bare QChartView of the same size with nothing in it: what any Qt Charts view pays.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QPixmap>

#include "widget_bench_main.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_line_chart.h"

namespace {

using namespace zelmor;

const QSize kScreenSize(1200, 560);

LineChartInput resistanceRun(std::size_t samples) {
    LineChartInput input;
    input.values.resize(samples);
    input.times.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // A rising insulation resistance with ripple, as a long run records it every 5 s.
        input.values[i] = 1000 * (1 - std::exp(-double(i) / 20000)) + 5 * std::sin(double(i) / 7);
        input.times[i] = 5.0 * double(i);
    }
    input.yTitle = QStringLiteral("Resistência Ω");
    input.unit = UnitEnum::ohms;
    input.scale = UnitScaleEnum::kilo;
    return input;
}

void BM_EmptyChartViewGrab(benchmark::State& state) {
    for (auto _ : state) {
        QChartView view;
        view.resize(kScreenSize);
        view.show();
        QPixmap shot = view.grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_EmptyChartViewGrab)->Unit(benchmark::kMillisecond);

// Built and drawn as the result screen shows it (screen look, animation set up).
void BM_LineChartCreateAndGrab(benchmark::State& state) {
    const LineChartInput input = resistanceRun(std::size_t(state.range(0)));
    for (auto _ : state) {
        CustomLineChart chart(input);
        chart.resize(kScreenSize);
        chart.show();
        QPixmap shot = chart.grab();
        benchmark::DoNotOptimize(shot);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LineChartCreateAndGrab)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_RenderChartPng(benchmark::State& state) {
    const LineChartInput input = resistanceRun(std::size_t(state.range(0)));
    for (auto _ : state) {
        QByteArray png = renderChartPng(input);
        benchmark::DoNotOptimize(png);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderChartPng)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zelmor::bench::runWidgetBenchmarks(
        argc, argv,
        {{"BM_LineChartCreateAndGrab/100000", "BM_EmptyChartViewGrab"},
         {"BM_RenderChartPng/100000", "BM_EmptyChartViewGrab"}});
}
