/*
 * Ties the shared report wizard to one kind: the constructor looks up the milliohmmeter's wizard
 * row and passes it to the base class, which does the rest.
 */
#pragma once

#include "ui/report/device_report_create_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The report wizard over the open milliohmmeter tests.
class DeviceMilliohmmeterReportCreateView : public DeviceReportCreateView {
public:
    DeviceMilliohmmeterReportCreateView(DeviceCubit& cubit, UserLocalStorageService& storage,
                                 QWidget* parent = nullptr)
        : DeviceReportCreateView(ReportWizardKind::of(DeviceTypeEnum::milliohmmeter), cubit, storage,
                                 parent) {}
};

using DeviceMilliohmmeterReportCreatePage = ViewPage<DeviceMilliohmmeterReportCreateView>;

}  // namespace zelmor
