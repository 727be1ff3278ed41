/*
 * Turns one test into the texts, table rows and charts of its page.
 */
#include "ui/modules/run_page_data.h"

#include "ui/charts/test_chart_inputs.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

RunPageData buildRunPageData(const TestModel& test) {
    RunPageData page;
    page.view = buildTestResultViewData(test);
    for (const ResultSeriesChart& chart : resultKindOf(test.kind()).seriesCharts) {
        // A series that yields no input adds no chart.
        if (auto input = lineChartInputFor(test, chart.series)) page.charts.push_back(std::move(*input));
    }
    return page;
}

}  // namespace zelmor
