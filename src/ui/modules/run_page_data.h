#pragma once

#include <vector>

#include "core/extensions/test_result_view_data.h"
#include "domain/models/test_model.h"
#include "ui/charts/chart_inputs.h"

namespace zelmor {

// Everything a run's page shows, made in one go so that it can be made off the user-interface
// thread: the texts of the cards, the sample table (its rows made when drawn) and the chart of
// every series of the kind, in tab order.
struct RunPageData {
    TestResultViewData view;
    std::vector<LineChartInput> charts;

    // The chart at `at`; an empty one before the page is built.
    LineChartInput chart(std::size_t at) const { return at < charts.size() ? charts[at] : LineChartInput{}; }
};

// Reads only the test's shared, unchanging samples and series: safe on any thread.
RunPageData buildRunPageData(const TestModel& test);

}  // namespace zelmor
