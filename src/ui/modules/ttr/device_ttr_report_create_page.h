/*
 * Sets up the shared report wizard for the ttr kind: the constructor hands that kind's
 * ReportWizardKind row to the base class, and the alias puts the view in a ViewPage.
 */
#pragma once

#include "ui/report/device_report_create_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The report wizard over the open TTR tests.
class DeviceTtrReportCreateView : public DeviceReportCreateView {
public:
    DeviceTtrReportCreateView(DeviceCubit& cubit, UserLocalStorageService& storage,
                                 QWidget* parent = nullptr)
        : DeviceReportCreateView(ReportWizardKind::of(DeviceTypeEnum::ttr), cubit, storage,
                                 parent) {}
};

using DeviceTtrReportCreatePage = ViewPage<DeviceTtrReportCreateView>;

}  // namespace zelmor
