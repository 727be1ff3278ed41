#pragma once

#include "core/extensions/test_result_view_data.h"
#include "ui/modules/result_frame.h"

namespace zelmor {

class CustomValuesInfoCard;

// The body of kinds whose test is a set of final values without a run of samples (milliohmmeter,
// TTR): one open test per page, its information card beside the card of its results.
class SummaryTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomValuesInfoCard* resultsCard() const { return _resultsCard; }

protected:
    SummaryTestResultView(DeviceCubit& cubit, TestFileService& tests, Kind kind,
                          QWidget* parent);

    void prepare() override;
    void pageChanged() override { prepare(); }
    QWidget* buildBody() override;

private:
    TestResultViewData _results;
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomValuesInfoCard* _resultsCard = nullptr;
};

}  // namespace zelmor
