#include "ui/report/report_screens.h"

#include "domain/enums/device_kind.h"
#include "ui/devices/device_module.h"
#include "ui/report/device_report_create_view.h"
#include "ui/shell/route_table.h"
#include "ui/shell/view_page.h"

namespace zelmor {

void registerReportScreens(RouteTable& routes, DeviceModule& devices,
                           std::function<UserLocalStorageService&()> storage) {
    // One wizard serves every kind; the wizard part of the kind's row says what differs.
    for (const DeviceKind& kind : kDeviceKinds) {
        const ReportWizardKind& wizard = ReportWizardKind::of(kind.type);
        routes.set(wizard.route, [&devices, storage, &wizard] {
            return new ViewPage<DeviceReportCreateView>(wizard, devices.deviceCubit(), storage());
        });
    }
}

}  // namespace zelmor
