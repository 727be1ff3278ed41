/*
 * Shows the current microohmmeter test as information, final results, a table of samples and two
 * line charts. prepare() computes the page data from a working copy and hands back a function that
 * stores it in _page, from which buildBody() creates the widgets.
 */
#include "ui/modules/microohmmeter/device_microohmmeter_test_result_page.h"

#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/result_chart_area.h"

namespace zelmor {

DeviceMicroohmmeterTestResultView::DeviceMicroohmmeterTestResultView(DeviceCubit& cubit,
                                                                     TestFileService& tests,
                                                                     QWidget* parent)
    : TestResultFrame(cubit, tests, {kRoute, kReportRoute}, parent) {
    setObjectName("deviceMicroohmmeterTestResultView");
    startFollowing();
}

void DeviceMicroohmmeterTestResultView::prepare() {
    if (!currentTest()) return;
    const TestPtr current = workingCopy(*currentTest());
    prepareInBackground([this, current]() -> std::function<void()> {
        // The lambda is mutable because a captured page would otherwise be const, and std::move
        // would copy it instead of moving it.
        return [this, page = buildRunPageData(*current, {TestChartSeriesEnum::resistance,
                                                          TestChartSeriesEnum::current})]() mutable {
            _page = std::move(page);
        };
    });
}

QWidget* DeviceMicroohmmeterTestResultView::buildBody() {
    _infoCard = ResultCards::information(_page.view.info);
    _finalResults = ResultCards::finalResults(_page.view.results);
    _table = new CustomTableThreeValuesCard(ResultCards::toQt(_page.view.tableHeader),
                                            _page.tableRows);
    // The chart indexes follow the order of the series requested in prepare(): 0 is resistance, 1
    // is current. Reordering one list means reordering the other.
    _charts = new ResultChartArea({
        ResultChartArea::lineChartTab("Resistência (R)", "(R)", _page.chart(0)),
        ResultChartArea::lineChartTab("Corrente (I)", "(I)", _page.chart(1)),
    });
    return ResultCards::row({{ResultCards::cardColumn({_infoCard, _finalResults}), 0},
                             {_table, 0},
                             {_charts, 1}});
}

}  // namespace zelmor
