#include "ui/modules/run_page_data.h"

#include "ui/modules/result_cards.h"

namespace zelmor {

TestPtr workingCopy(const TestModel& test) {
    TestPtr copy = makeTestForDeviceType(test.kind());
    copy->updateFromClone(test);
    return copy;
}

RunPageData buildRunPageData(TestModel& test, const std::vector<TestChartSeriesEnum>& series) {
    RunPageData page;
    page.view = buildTestResultViewData(test);
    page.tableRows = ResultCards::toQt(page.view.tableRows);
    page.view.tableRows.clear();
    for (TestChartSeriesEnum one : series) {
        if (auto input = lineChartInputFor(test, one)) page.charts.push_back(std::move(*input));
    }
    return page;
}

}  // namespace zelmor
