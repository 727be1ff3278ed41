#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"

#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/result_chart_area.h"

namespace zelmor {

namespace {
const std::vector<TestChartSeriesEnum> kSeries = {
    TestChartSeriesEnum::voltage, TestChartSeriesEnum::resistance, TestChartSeriesEnum::current};
}  // namespace

DeviceMegohmmeterTestResultView::DeviceMegohmmeterTestResultView(DeviceCubit& cubit,
                                                                 TestFileService& tests,
                                                                 QWidget* parent)
    : TestResultFrame(cubit, tests, {kRoute, kReportRoute}, parent) {
    setObjectName("deviceMegohmmeterTestResultView");
    startFollowing();
}

// One page per run and, with several runs, the comparison page after them.
int DeviceMegohmmeterTestResultView::pageCount() const {
    const int runs = static_cast<int>(openTests().size());
    return runs > 1 ? runs + 1 : runs;
}

void DeviceMegohmmeterTestResultView::prepare() {
    if (!currentTest()) return;
    const TestPtr current = workingCopy(*currentTest());
    TestList runs;
    if (openTests().size() > 1) {
        for (const TestPtr& test : openTests()) runs.push_back(workingCopy(*test));
    }
    prepareInBackground([this, current, runs]() -> std::function<void()> {
        return [this, page = buildRunPageData(*current, kSeries),
                merged = TestListExtension::getMegohmmeterMergedTableData(runs),
                mergedChart = mergedResistanceChartInput(runs)]() mutable {
            _page = std::move(page);
            _merged = std::move(merged);
            _mergedChart = std::move(mergedChart);
        };
    });
}

void DeviceMegohmmeterTestResultView::pageChanged() {
    _isResultTests = openTests().size() > 1 && currentPage() == pageCount();
    if (_isResultTests || !currentTest()) return;
    const TestPtr current = workingCopy(*currentTest());
    prepareInBackground([this, current]() -> std::function<void()> {
        return [this, page = buildRunPageData(*current, kSeries)]() mutable {
            _page = std::move(page);
        };
    });
}

QWidget* DeviceMegohmmeterTestResultView::buildBody() {
    _infoCard = nullptr;
    _finalResults = nullptr;
    _table = nullptr;
    _mergedTable = nullptr;
    _charts = nullptr;
    return _isResultTests ? _mergedPage() : _testPage();
}

QWidget* DeviceMegohmmeterTestResultView::_testPage() {
    _infoCard = ResultCards::information(_page.view.info);
    _finalResults = ResultCards::finalResults(_page.view.results);
    _table = new CustomTableFourValuesCard(ResultCards::toQt(_page.view.tableHeader),
                                           _page.tableRows);
    _charts = new ResultChartArea({
        ResultChartArea::lineChartTab("Tensão (V)", "(V)", _page.chart(0)),
        ResultChartArea::lineChartTab("Resistência (R)", "(R)", _page.chart(1)),
        ResultChartArea::lineChartTab("Corrente (I)", "(I)", _page.chart(2)),
    });
    return ResultCards::row({{ResultCards::cardColumn({_infoCard, _finalResults}), 0},
                             {_table, 0},
                             {_charts, 1}});
}

QWidget* DeviceMegohmmeterTestResultView::_mergedPage() {
    _mergedTable = new CustomTableDynamicValuesCard(
        {"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI", "P.I"},
        ResultCards::toQt(_merged), {3, 2, 1, 1, 1, 1, 1, 1});
    const QString label = QStringLiteral("Resistência (R)");
    _charts = new ResultChartArea(
        {{label, label, [input = _mergedChart] { return new CustomColumnChart(input); }}});
    return ResultCards::row({{_mergedTable, 3}, {_charts, 2}});
}

}  // namespace zelmor
