#pragma once

#include "ui/modules/result_frame.h"
#include "ui/modules/run_page_data.h"
#include "ui/shell/view_page.h"

namespace zelmor {

class CustomTableCard;
class CustomValuesInfoCard;
class ResultChartArea;

// The open contact-resistance runs, one per page: settings, material and temperatures, final
// results, samples and the resistance and current charts.
class DeviceMicroohmmeterTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    static constexpr const char* kRoute = "/app/devices/microohmmeter/test/result";
    static constexpr const char* kReportRoute = "/app/devices/microohmmeter/report/create";

    DeviceMicroohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                      QWidget* parent = nullptr);

    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomValuesInfoCard* finalResultsCard() const { return _finalResults; }
    CustomTableCard* resultsTable() const { return _table; }
    ResultChartArea* chartArea() const { return _charts; }

protected:
    void prepare() override;
    void pageChanged() override { prepare(); }
    QWidget* buildBody() override;

private:
    RunPageData _page;
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomValuesInfoCard* _finalResults = nullptr;
    CustomTableCard* _table = nullptr;
    ResultChartArea* _charts = nullptr;
};

using DeviceMicroohmmeterTestResultPage = ViewPage<DeviceMicroohmmeterTestResultView>;

}  // namespace zelmor
