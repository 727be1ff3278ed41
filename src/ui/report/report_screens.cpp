#include "ui/report/report_screens.h"

#include "ui/devices/device_module.h"
#include "ui/modules/ground_meter/device_ground_meter_report_create_page.h"
#include "ui/modules/megohmmeter/device_megohmmeter_report_create_page.h"
#include "ui/modules/microohmmeter/device_microohmmeter_report_create_page.h"
#include "ui/modules/milliohmmeter/device_milliohmmeter_report_create_page.h"
#include "ui/modules/ttr/device_ttr_report_create_page.h"
#include "ui/shell/route_table.h"

namespace zelmor {

namespace {
template <typename Page>
void registerPage(RouteTable& routes, DeviceTypeEnum type, DeviceModule& devices,
                  const std::function<UserLocalStorageService&()>& storage) {
    routes.set(ReportWizardKind::of(type).route, [&devices, storage] {
        return new Page(devices.deviceCubit(), storage());
    });
}
}  // namespace

void registerReportScreens(RouteTable& routes, DeviceModule& devices,
                           std::function<UserLocalStorageService&()> storage) {
    registerPage<DeviceMegohmmeterReportCreatePage>(routes, DeviceTypeEnum::megohmmeter, devices,
                                                    storage);
    registerPage<DeviceMicroohmmeterReportCreatePage>(routes, DeviceTypeEnum::microohmmeter,
                                                      devices, storage);
    registerPage<DeviceMilliohmmeterReportCreatePage>(routes, DeviceTypeEnum::milliohmmeter,
                                                      devices, storage);
    registerPage<DeviceTtrReportCreatePage>(routes, DeviceTypeEnum::ttr, devices, storage);
    registerPage<DeviceGroundMeterReportCreatePage>(routes, DeviceTypeEnum::groundMeter, devices,
                                                    storage);
}

}  // namespace zelmor
