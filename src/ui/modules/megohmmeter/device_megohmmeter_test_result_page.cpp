/*
 * Pages through the open megohmmeter runs and, when there are several, ends on a page comparing
 * them. prepare() builds the current run's page together with the comparison's rows and chart
 * input, and stores them in the view. pageChanged() then decides which of the two buildBody()
 * shows, and has run data prepared again only for a run page.
 */
#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"

#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/test_chart_inputs.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/result_chart_area.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

namespace {

// The first page and, with several runs, the comparison page's table and chart.
struct FirstPages {
    RunPageData run;
    std::vector<TestListExtension::Row> merged;
    ColumnChartInput mergedChart;
};

}  // namespace

DeviceMegohmmeterTestResultView::DeviceMegohmmeterTestResultView(DeviceCubit& cubit,
                                                                 TestFileService& tests,
                                                                 QWidget* parent)
    : SampledRunResultView(cubit, tests, DeviceTypeEnum::megohmmeter, parent) {
    setObjectName("deviceMegohmmeterTestResultView");
    startFollowing();
}

// One page per run and, with several runs, the comparison page after them.
int DeviceMegohmmeterTestResultView::pageCount() const {
    const int runs = static_cast<int>(openTests().size());
    return runs > 1 ? runs + 1 : runs;
}

void DeviceMegohmmeterTestResultView::prepare() {
    const TestPtr current = currentTest();
    if (!current) return;
    TestList runs;
    // A single run leaves the list empty: the comparison data is then built from nothing, and
    // pageCount() offers no page that would show it.
    if (openTests().size() > 1) {
        for (const TestPtr& test : openTests()) runs.push_back(test->clone());
    }
    // The first callable works on clones and touches no member; only the second, handed the frame,
    // moves the results into the view.
    prepareInBackground<FirstPages>(
        [copy = current->clone(), runs] {
            return FirstPages{buildRunPageData(*copy),
                              TestListExtension::getMegohmmeterMergedTableData(runs),
                              mergedResistanceChartInput(runs)};
        },
        [](TestResultFrame& frame, FirstPages& pages) {
            auto& self = static_cast<DeviceMegohmmeterTestResultView&>(frame);
            self._page = std::move(pages.run);
            self._merged = std::move(pages.merged);
            self._mergedChart = std::move(pages.mergedChart);
        });
}

void DeviceMegohmmeterTestResultView::pageChanged() {
    // Pages count from 1: three runs give a pageCount() of 4, and page 4 is the comparison. It
    // needs no new preparation, as its data does not depend on the current run.
    _isResultTests = openTests().size() > 1 && currentPage() == pageCount();
    if (!_isResultTests) prepareRun();
}

QWidget* DeviceMegohmmeterTestResultView::buildBody() {
    forgetParts();
    // Cleared so that mergedTable() does not keep pointing to an earlier body's table while a run
    // page is shown.
    _mergedTable = nullptr;
    return _isResultTests ? _mergedPage() : runPage();
}

QWidget* DeviceMegohmmeterTestResultView::_mergedPage() {
    _mergedTable = new CustomTableDynamicValuesCard(
        {"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI", "P.I"}, ResultCards::toQt(_merged),
        resultKindOf(DeviceTypeEnum::megohmmeter).testsTableWeights);
    const QString label = QStringLiteral("Resistência (R)");
    _charts = new ResultChartArea(
        {{label, label, [input = _mergedChart] { return new CustomColumnChart(input); }}});
    return ResultCards::row({{_mergedTable, 3}, {_charts, 2}});
}

}  // namespace zelmor
