#pragma once

#include "core/extensions/test_result_view_data.h"
#include "ui/modules/result_frame.h"

namespace zelmor {

class CustomValuesInfoCard;

// The open turns-ratio tests, one per page: the instrument and the test, and the results of the test's kind (a CT test has its ratio and current; a VT/PT test its phases, deviations, continuity and nameplate).
class DeviceTtrTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    static constexpr const char* kRoute = "/app/devices/ttr/test/result";
    static constexpr const char* kReportRoute = "/app/devices/ttr/report/create";

    DeviceTtrTestResultView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr);

    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomValuesInfoCard* resultsCard() const { return _resultsCard; }

protected:
    void prepare() override;
    void pageChanged() override { prepare(); }
    QWidget* buildBody() override;

private:
    TestResultViewData _results;
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomValuesInfoCard* _resultsCard = nullptr;
};

using DeviceTtrTestResultPage = TestResultPage<DeviceTtrTestResultView>;

}  // namespace zelmor
