/*
 * Turns test data into the input structs of the charts. A single test is looked up in the chart
 * table of its kind, while a list of tests is flattened into parallel lists of values and labels.
 */
#include "ui/charts/test_chart_inputs.h"

#include "core/extensions/test_list_extension.h"
#include "domain/models/scaled_series.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

std::optional<LineChartInput> lineChartInputFor(const TestModel& test, TestChartSeriesEnum series) {
    const std::shared_ptr<const DerivedSeries> derived = test.derivedSeries();
    if (!derived) return std::nullopt;
    for (const ResultSeriesChart& chart : resultKindOf(test.kind()).seriesCharts) {
        if (chart.series != series) continue;
        // The table entry is a pointer to a member of DerivedSeries, so no branch per quantity is
        // needed here. The reference stays valid because `derived` shares ownership until the
        // return.
        const ScaledSeries& quantity = (*derived).*(chart.quantity);
        LineChartInput input;
        input.values = quantity.values();
        input.times = test.sampleTimes();
        input.yTitle = QString::fromUtf8(chart.yTitle);
        input.unit = quantity.unit();
        input.scale = quantity.scale();
        return input;
    }
    return std::nullopt;
}

ColumnChartInput mergedResistanceChartInput(const TestList& tests) {
    ColumnChartInput input;
    input.yTitle = QString::fromUtf8(kResistanceChartTitle);
    input.unit = UnitEnum::ohms;
    input.scale = UnitScaleEnum::kilo;
    for (const ChartDataModel& point : TestListExtension::getMegohmmeterResistanceChartPoints(tests)) {
        input.values.push_back(point.y);
        // std::get throws when x holds something other than a string.
        input.labels.append(QString::fromStdString(std::get<std::string>(point.x)));
    }
    return input;
}

}  // namespace zelmor
