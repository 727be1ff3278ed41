/*
 * Shows a milliohmmeter test as two cards side by side. prepare() turns the current test into
 * label and value rows, and buildBody() reads just those rows, so it relies on prepare() having
 * run.
 */
#include "ui/modules/milliohmmeter/device_milliohmmeter_test_result_page.h"

#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"

namespace zelmor {

DeviceMilliohmmeterTestResultView::DeviceMilliohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                                 QWidget* parent)
    : TestResultFrame(cubit, tests, {kRoute, kReportRoute}, parent) {
    setObjectName("deviceMilliohmmeterTestResultView");
    // Comes last because it can call prepare() and buildBody() at once.
    startFollowing();
}

void DeviceMilliohmmeterTestResultView::prepare() {
    const TestPtr test = currentTest();
    _results = test ? buildTestResultViewData(*test) : TestResultViewData{};
}

QWidget* DeviceMilliohmmeterTestResultView::buildBody() {
    _infoCard = ResultCards::information(_results.info);
    _resultsCard = ResultCards::resultsTable(_results.results);
    // The empty widget takes the spare width, which keeps both cards at the left.
    return ResultCards::row({{ResultCards::cardColumn({_infoCard}), 0},
                             {ResultCards::cardColumn({_resultsCard}), 0},
                             {new QWidget, 1}});
}

}  // namespace zelmor
