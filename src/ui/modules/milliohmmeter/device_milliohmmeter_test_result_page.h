#pragma once

#include "core/extensions/test_result_view_data.h"
#include "ui/modules/result_frame.h"

namespace zelmor {

class CustomValuesInfoCard;

// The open milliohmmeter tests, one per page: the instrument and the test, and the measured resistance with its current.
class DeviceMilliohmmeterTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    static constexpr const char* kRoute = "/app/devices/milliohmmeter/test/result";
    static constexpr const char* kReportRoute = "/app/devices/milliohmmeter/report/create";

    DeviceMilliohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr);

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

using DeviceMilliohmmeterTestResultPage = TestResultPage<DeviceMilliohmmeterTestResultView>;

}  // namespace zelmor
