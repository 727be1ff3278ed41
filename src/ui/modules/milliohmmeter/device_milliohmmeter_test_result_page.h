#pragma once

#include "domain/enums/device_kind.h"

#include "ui/modules/summary_test_result_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The open milliohmmeter tests, one per page: the instrument and the test, and the measured
// resistance with its current.
class DeviceMilliohmmeterTestResultView : public SummaryTestResultView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = deviceKind(DeviceTypeEnum::milliohmmeter).resultRoute.data();
    static constexpr const char* kReportRoute =
        deviceKind(DeviceTypeEnum::milliohmmeter).reportRoute.data();

    DeviceMilliohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr)
        : SummaryTestResultView(cubit, tests, {kRoute, kReportRoute}, parent) {
        setObjectName("deviceMilliohmmeterTestResultView");
    }
};

using DeviceMilliohmmeterTestResultPage = ViewPage<DeviceMilliohmmeterTestResultView>;

}  // namespace zelmor
