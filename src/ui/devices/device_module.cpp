/*
 * Builds the device screens on demand and lends them one shared DeviceCubit. Registering routes
 * only stores factories; the first factory to run asks for the services and makes the cubit, and
 * later ones reuse it.
 */
#include "ui/devices/device_module.h"

#include "core/services/test_file_service.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/device_service.h"
#include "ui/devices/device_home_page.h"
#include "ui/devices/device_info_page.h"
#include "ui/devices/device_tests_listed_page.h"
#include "ui/devices/device_tests_saved_page.h"
#include "ui/shell/route_table.h"
#include "ui/shell/sidebar_wrap_view.h"

namespace zelmor {

// Wrapped in lambdas so that constructing the module does not touch either service.
DeviceModule::DeviceModule()
    : DeviceModule([]() -> DeviceService& { return DeviceService::instance(); },
                   []() -> TestFileService& { return TestFileService::instance(); }) {}

DeviceModule::DeviceModule(std::function<DeviceService&()> devices,
                           std::function<TestFileService&()> tests)
    : _devices(std::move(devices)), _tests(std::move(tests)) {}

// Defined here because destroying the unique_ptr needs the complete DeviceCubit, which the header
// only declares.
DeviceModule::~DeviceModule() = default;

DeviceCubit& DeviceModule::deviceCubit() {
    if (!_deviceCubit) _deviceCubit = std::make_unique<DeviceCubit>(_devices(), _tests());
    return *_deviceCubit;
}

TestFileService& DeviceModule::testFiles() { return _tests(); }

// The factories keep `this` and a reference to `sidebar`, so both must outlive every use the table
// makes of them.
void DeviceModule::registerRoutes(RouteTable& routes, SidebarCubit& sidebar) {
    routes.set(DeviceHomeView::kRoute, [this] { return new DeviceHomePage(deviceCubit()); });
    routes.set(DeviceInfoView::kRoute, [this, &sidebar] {
        return new SidebarWrapView(sidebar, new DeviceInfoPage(deviceCubit()));
    });
    routes.set(DeviceTestsListedView::kRoute, [this, &sidebar] {
        return new SidebarWrapView(sidebar, new DeviceTestsListedPage(deviceCubit(), testFiles()));
    });
    routes.set(DeviceTestsSavedView::kRoute, [this, &sidebar] {
        return new SidebarWrapView(sidebar, new DeviceTestsSavedPage(deviceCubit(), testFiles()));
    });
}

}  // namespace zelmor
