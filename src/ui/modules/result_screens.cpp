#include "ui/modules/result_screens.h"

#include "ui/devices/device_module.h"
#include "ui/modules/ground_meter/device_ground_meter_test_result_page.h"
#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"
#include "ui/modules/microohmmeter/device_microohmmeter_test_result_page.h"
#include "ui/modules/milliohmmeter/device_milliohmmeter_test_result_page.h"
#include "ui/modules/ttr/device_ttr_test_result_page.h"
#include "ui/shell/route_table.h"

namespace zelmor {

namespace {
template <typename Page>
void registerPage(RouteTable& routes, const char* route, DeviceModule& devices) {
    routes.set(route, [&devices] { return new Page(devices.deviceCubit(), devices.testFiles()); });
}
}  // namespace

void registerResultScreens(RouteTable& routes, DeviceModule& devices) {
    registerPage<DeviceMegohmmeterTestResultPage>(
        routes, DeviceMegohmmeterTestResultView::kRoute, devices);
    registerPage<DeviceMicroohmmeterTestResultPage>(
        routes, DeviceMicroohmmeterTestResultView::kRoute, devices);
    registerPage<DeviceMilliohmmeterTestResultPage>(
        routes, DeviceMilliohmmeterTestResultView::kRoute, devices);
    registerPage<DeviceTtrTestResultPage>(routes, DeviceTtrTestResultView::kRoute, devices);
    registerPage<DeviceGroundMeterTestResultPage>(
        routes, DeviceGroundMeterTestResultView::kRoute, devices);
}

}  // namespace zelmor
