/*
 * Shows a test of final values as an information card, a results card and a verdict card. The
 * texts are made directly in prepare and kept in _results, from which buildBody fills the cards.
 */
#include "ui/modules/summary_test_result_view.h"

#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/verdict_card.h"

namespace zelmor {

SummaryTestResultView::SummaryTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                             Kind kind, QWidget* parent)
    : TestResultFrame(cubit, tests, std::move(kind), parent) {
    // Virtual calls made during this constructor reach this class's overrides, not those of a
    // subclass.
    startFollowing();
}

void SummaryTestResultView::prepare() {
    const TestPtr test = currentTest();
    // Without a test the previous texts are cleared.
    _results = test ? buildTestResultViewData(*test) : TestResultViewData{};
}

QWidget* SummaryTestResultView::buildBody() {
    _infoCard = ResultCards::information(_results.info);
    _resultsCard = ResultCards::resultsTable(_results.results);
    return ResultCards::row({{ResultCards::cardColumn({_infoCard}), 0},
                             {ResultCards::cardColumn({_resultsCard}), 0},
                             {ResultCards::cardColumn({verdictCard()}), 0},
                             {new QWidget, 1}});
}

}  // namespace zelmor
