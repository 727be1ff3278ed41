#include "ui/charts/chart_picture.h"

#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_line_chart.h"

namespace zelmor {

namespace {

// A picture chart that is never shown: it draws once, here, and its delayed delivery never
// starts.
template <typename Chart, typename Spec>
QByteArray render(const Spec& spec, QSize logicalSize) {
    if (spec.values.empty() || logicalSize.isEmpty()) {
        return {};
    }
    Chart chart(spec, [](const QByteArray&) {});
    chart.resize(logicalSize);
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
