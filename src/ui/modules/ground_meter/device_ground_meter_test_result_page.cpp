/*
 * Shows the open ground meter tests as information and verdict cards beside one merged table.
 * prepare() collects the rows from all open tests, and buildBody() lays them out, taking the
 * header and information from the current test alone.
 */
#include "ui/modules/ground_meter/device_ground_meter_test_result_page.h"

#include "core/extensions/test_result_view_data.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/modules/result_cards.h"
#include "ui/modules/verdict_card.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

DeviceGroundMeterTestResultView::DeviceGroundMeterTestResultView(DeviceCubit& cubit,
                                                                 TestFileService& tests,
                                                                 QWidget* parent)
    : TestResultFrame(cubit, tests, {kRoute, kReportRoute}, parent) {
    setObjectName("deviceGroundMeterTestResultView");
    // Comes last, in this class's own constructor: a virtual call made while the base is still
    // being constructed would not reach the overrides here.
    startFollowing();
}

void DeviceGroundMeterTestResultView::prepare() {
    _rows = TestListExtension::getGroundMeterMergedTableData(openTests());
}

QWidget* DeviceGroundMeterTestResultView::buildBody() {
    const TestPtr first = currentTest();
    TestResultViewData view = first ? buildTestResultViewData(*first) : TestResultViewData{};
    // The name and kind rows describe one test; with several, the table tells them apart.
    if (openTests().size() > 1) {
        std::erase_if(view.info, [](const TestResultViewData::LabelValue& row) {
            return row.first == "Nome do teste" || row.first == "Tipo de medição";
        });
    }
    // Index 3 exists only from four titles up. That title is worked out from all open tests, since
    // the rows come from all of them while the header came from one.
    if (view.tableHeader.size() > 3) {
        view.tableHeader[3] = TestListExtension::getGroundMeterResultTitle(openTests());
    }
    _infoCard = ResultCards::information(view.info);
    _table = new CustomTableDynamicValuesCard(ResultCards::toQt(view.tableHeader),
                                              ResultCards::toQt(_rows),
                                              resultKindOf(DeviceTypeEnum::groundMeter).testsTableWeights);
    return ResultCards::row({{ResultCards::cardColumn({_infoCard, verdictCard()}), 0}, {_table, 1}});
}

}  // namespace zelmor
