#pragma once

#include "domain/enums/device_kind.h"

#include "ui/modules/summary_test_result_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The open turns-ratio tests, one per page: the instrument and the test, and the results of the
// test's kind (a CT test has its ratio and current; a VT/PT test its phases, deviations, continuity
// and nameplate).
class DeviceTtrTestResultView : public SummaryTestResultView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = deviceKind(DeviceTypeEnum::ttr).resultRoute.data();
    static constexpr const char* kReportRoute =
        deviceKind(DeviceTypeEnum::ttr).reportRoute.data();

    DeviceTtrTestResultView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr)
        : SummaryTestResultView(cubit, tests, {kRoute, kReportRoute}, parent) {
        setObjectName("deviceTtrTestResultView");
    }
};

using DeviceTtrTestResultPage = ViewPage<DeviceTtrTestResultView>;

}  // namespace zelmor
