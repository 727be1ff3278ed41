#include "ui/charts/chart_picture.h"

#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_line_chart.h"

namespace zelmor {

namespace {

// A picture chart shown nowhere on screen: a chart view fits its chart to its size only once
// shown. It is drawn once, here, and destroyed before its own delayed delivery could start.
template <typename Chart, typename Spec>
QByteArray render(const Spec& spec, QSize logicalSize) {
    if (spec.values.empty() || logicalSize.isEmpty()) {
        return {};
    }
    Chart chart(spec, [](const QByteArray&) {});
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(logicalSize);
    chart.show();
    return chart.capturePng();
}

}  // namespace

QByteArray renderChartPng(const LineChartSpec& spec, QSize logicalSize) {
    return render<CustomLineChart>(spec, logicalSize);
}

QByteArray renderChartPng(const ColumnChartSpec& spec, QSize logicalSize) {
    return render<CustomColumnChart>(spec, logicalSize);
}

}  // namespace zelmor
