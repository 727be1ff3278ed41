#include "ui/charts/chart_picture.h"

#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_line_chart.h"

namespace zelmor {

namespace {

// A picture chart shown nowhere on screen: a chart view fits its chart to its size only once
// shown. It is drawn once, here, and destroyed before its own delayed delivery could start.
template <typename Chart, typename Input>
QByteArray render(const Input& input, QSize logicalSize) {
    if (input.values.empty() || logicalSize.isEmpty()) {
        return {};
    }
    Chart chart(input, [](const QByteArray&) {});
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(logicalSize);
    chart.show();
    return chart.capturePng();
}

}  // namespace

QByteArray renderChartPng(const LineChartInput& input, QSize logicalSize) {
    return render<CustomLineChart>(input, logicalSize);
}

QByteArray renderChartPng(const ColumnChartInput& input, QSize logicalSize) {
    return render<CustomColumnChart>(input, logicalSize);
}

}  // namespace zelmor
