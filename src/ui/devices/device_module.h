#pragma once

#include <functional>
#include <memory>

namespace zelmor {

class DeviceCubit;
class DeviceService;
class RouteTable;
class SidebarCubit;
class TestFileService;

// The device area: its state holder, made the first time one of its screens is built (when the
// program leaves the loading screen, after the services have started) and kept as long as the
// module lives, and the routes of its four screens.
class DeviceModule {
public:
    // Over the program's registry and test file service.
    DeviceModule();
    // Over services of the caller's; they are asked for when the state holder is made.
    DeviceModule(std::function<DeviceService&()> devices, std::function<TestFileService&()> tests);
    ~DeviceModule();
    DeviceModule(const DeviceModule&) = delete;
    DeviceModule& operator=(const DeviceModule&) = delete;

    DeviceCubit& deviceCubit();
    TestFileService& testFiles();

    // The home, information and test screens over the table's placeholders; the three
    // screens of one instrument sit in the sidebar frame.
    void registerRoutes(RouteTable& routes, SidebarCubit& sidebar);

private:
    std::function<DeviceService&()> _devices;
    std::function<TestFileService&()> _tests;
    std::unique_ptr<DeviceCubit> _deviceCubit;
};

}  // namespace zelmor
