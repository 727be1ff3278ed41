#pragma once

#include "ui/modules/result_frame.h"
#include "ui/modules/run_page_data.h"

namespace zelmor {

class CustomTableCard;
class CustomValuesInfoCard;
class ResultChartArea;

// The result screen of the kinds whose tests are sampled runs, one run per page: the
// information and final results cards, the sample table and a chart tab per series of the kind.
// A run's page is made on the thread pool from a copy of its test.
class SampledRunResultView : public TestResultFrame {
    Q_OBJECT

public:
    // The parts of the page on display; null where the page has no such part.
    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomValuesInfoCard* finalResultsCard() const { return _finalResults; }
    CustomTableCard* resultsTable() const { return _table; }
    ResultChartArea* chartArea() const { return _charts; }

protected:
    SampledRunResultView(DeviceCubit& cubit, TestFileService& tests, DeviceTypeEnum type,
                         QWidget* parent);

    void prepare() override { prepareRun(); }
    void pageChanged() override { prepareRun(); }
    QWidget* buildBody() override;

    // Makes the current test's page in the background.
    void prepareRun();
    // The body of the current run's page.
    QWidget* runPage();
    // Forgets the parts of the body about to be disposed of.
    void forgetParts();

    DeviceTypeEnum _type;
    RunPageData _page;
    ResultChartArea* _charts = nullptr;

private:
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomValuesInfoCard* _finalResults = nullptr;
    CustomTableCard* _table = nullptr;
};

}  // namespace zelmor
