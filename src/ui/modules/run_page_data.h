#pragma once

#include <vector>

#include <QStringList>

#include "core/extensions/test_result_view_data.h"
#include "domain/models/test_model.h"
#include "ui/charts/chart_inputs.h"
#include "ui/charts/test_chart_inputs.h"

namespace zelmor {

// Everything a run's page shows, made in one go so that it can be made off the user-interface
// thread: a run may hold 100,000 samples, and rescaling them and writing their texts takes
// longer than a frame.
struct RunPageData {
    TestResultViewData view;
    // The sample table, ready for its card (view.tableRows is left empty).
    std::vector<QStringList> tableRows;
    // One chart per series asked for, in that order.
    std::vector<LineChartInput> charts;

    // The chart at `at`; an empty one before the page is built.
    LineChartInput chart(std::size_t at) const { return at < charts.size() ? charts[at] : LineChartInput{}; }
};

// A copy of the test for another thread: it shares the samples, which nothing changes once they
// are read, and has derived values of its own, so rescaling it leaves the original alone. Cheap
// whatever the number of samples.
TestPtr workingCopy(const TestModel& test);

// Rescales `test` (a working copy) and builds its page.
RunPageData buildRunPageData(TestModel& test, const std::vector<TestChartSeriesEnum>& series);

}  // namespace zelmor
