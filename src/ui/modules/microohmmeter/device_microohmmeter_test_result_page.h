#pragma once

#include "domain/enums/device_kind.h"
#include "ui/modules/sampled_run_result_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The open contact-resistance runs, one per page: settings, material and temperatures, final
// results, samples and the resistance and current charts.
class DeviceMicroohmmeterTestResultView : public SampledRunResultView {
    Q_OBJECT

public:
    static constexpr const char* kRoute =
        deviceKind(DeviceTypeEnum::microohmmeter).resultRoute.data();
    static constexpr const char* kReportRoute =
        deviceKind(DeviceTypeEnum::microohmmeter).reportRoute.data();

    DeviceMicroohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                      QWidget* parent = nullptr)
        : SampledRunResultView(cubit, tests, DeviceTypeEnum::microohmmeter, parent) {
        setObjectName("deviceMicroohmmeterTestResultView");
        startFollowing();
    }
};

using DeviceMicroohmmeterTestResultPage = ViewPage<DeviceMicroohmmeterTestResultView>;

}  // namespace zelmor
