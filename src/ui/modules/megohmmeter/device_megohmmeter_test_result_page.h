#pragma once

#include "core/extensions/test_list_extension.h"
#include "ui/charts/chart_inputs.h"
#include "ui/modules/result_frame.h"
#include "ui/modules/run_page_data.h"
#include "ui/shell/view_page.h"

namespace zelmor {

class CustomTableCard;
class CustomValuesInfoCard;
class ResultChartArea;

// The open insulation-resistance runs, one per page: settings, final results, samples and the
// voltage, resistance and current charts. With several runs a last page compares them in a
// table and a column chart of their final resistances.
class DeviceMegohmmeterTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    static constexpr const char* kRoute = "/app/devices/megohmmeter/test/result";
    static constexpr const char* kReportRoute = "/app/devices/megohmmeter/report/create";

    DeviceMegohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                    QWidget* parent = nullptr);

    // The comparison page is shown.
    bool isResultTests() const { return _isResultTests; }
    const std::vector<TestListExtension::Row>& mergedResultTableData() const { return _merged; }

    // The parts of the page on display; null where the page has no such part.
    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomValuesInfoCard* finalResultsCard() const { return _finalResults; }
    CustomTableCard* resultsTable() const { return _table; }
    CustomTableCard* mergedTable() const { return _mergedTable; }
    ResultChartArea* chartArea() const { return _charts; }

protected:
    int pageCount() const override;
    void prepare() override;
    void pageChanged() override;
    QWidget* buildBody() override;

private:
    QWidget* _testPage();
    QWidget* _mergedPage();

    bool _isResultTests = false;
    std::vector<TestListExtension::Row> _merged;
    ColumnChartInput _mergedChart;
    RunPageData _page;
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomValuesInfoCard* _finalResults = nullptr;
    CustomTableCard* _table = nullptr;
    CustomTableCard* _mergedTable = nullptr;
    ResultChartArea* _charts = nullptr;
};

using DeviceMegohmmeterTestResultPage = ViewPage<DeviceMegohmmeterTestResultView>;

}  // namespace zelmor
