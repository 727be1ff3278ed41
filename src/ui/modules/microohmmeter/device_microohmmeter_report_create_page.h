/*
 * Fixes the shared report-creation view to the microohmmeter's wizard kind; the class adds no
 * state or behaviour of its own, and the alias gives its ViewPage form a name.
 */
#pragma once

#include "ui/report/device_report_create_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The report wizard over the open microohmmeter tests.
class DeviceMicroohmmeterReportCreateView : public DeviceReportCreateView {
public:
    DeviceMicroohmmeterReportCreateView(DeviceCubit& cubit, UserLocalStorageService& storage,
                                 QWidget* parent = nullptr)
        : DeviceReportCreateView(ReportWizardKind::of(DeviceTypeEnum::microohmmeter), cubit, storage,
                                 parent) {}
};

using DeviceMicroohmmeterReportCreatePage = ViewPage<DeviceMicroohmmeterReportCreateView>;

}  // namespace zelmor
