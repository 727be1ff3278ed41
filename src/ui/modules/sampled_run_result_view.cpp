/*
 * Builds the page of a sampled run in two stages. First the page data is computed in the
 * background from a copy of the current test and stored in _page; then buildBody makes the widgets
 * from whatever _page holds. Opening the screen and changing page both start the first stage,
 * through prepareRun.
 */
#include "ui/modules/sampled_run_result_view.h"

#include "domain/enums/device_kind.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/verdict_card.h"
#include "ui/modules/result_chart_area.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

SampledRunResultView::SampledRunResultView(DeviceCubit& cubit, TestFileService& tests,
                                           DeviceTypeEnum type, QWidget* parent)
    : TestResultFrame(cubit, tests,
                      {std::string(deviceKind(type).resultRoute),
                       std::string(deviceKind(type).reportRoute)},
                      parent),
      _type(type) {}

void SampledRunResultView::prepareRun() {
    const TestPtr test = currentTest();
    if (!test) return;
    // The clone is made here, before the work starts, so the task never reads the open test
    // itself. The finished page is moved into the frame passed to the second function, which
    // captures nothing.
    prepareInBackground<RunPageData>(
        [copy = test->clone()] { return buildRunPageData(*copy); },
        [](TestResultFrame& frame, RunPageData& page) {
            static_cast<SampledRunResultView&>(frame)._page = std::move(page);
        });
}

void SampledRunResultView::forgetParts() {
    // These widgets belong to the body being replaced, so the accessors must stop returning them.
    _infoCard = nullptr;
    _finalResults = nullptr;
    _table = nullptr;
    _charts = nullptr;
}

QWidget* SampledRunResultView::buildBody() {
    forgetParts();
    return runPage();
}

QWidget* SampledRunResultView::runPage() {
    _infoCard = ResultCards::information(_page.view.info);
    _finalResults = ResultCards::finalResults(_page.view.results);
    const QStringList header = ResultCards::toQt(_page.view.tableHeader);
    // Four headings choose the four-column card; any other count gets the three-column one.
    if (header.size() == 4) {
        _table = new CustomTableFourValuesCard(header, _page.view.tableRows);
    } else {
        _table = new CustomTableThreeValuesCard(header, _page.view.tableRows);
    }
    std::vector<ResultChartArea::Tab> tabs;
    const auto& charts = resultKindOf(_type).seriesCharts;
    for (std::size_t at = 0; at < charts.size(); ++at) {
        // The tabs come from the kind's row, so they are there even while _page is still empty.
        tabs.push_back(ResultChartArea::lineChartTab(charts[at].tabLabel, charts[at].shortTabLabel,
                                                     _page.chart(at)));
    }
    _charts = new ResultChartArea(std::move(tabs));
    return ResultCards::row({{ResultCards::cardColumn({_infoCard, _finalResults, verdictCard()}), 0},
                             {_table, 0},
                             {_charts, 1}});
}

}  // namespace zelmor
