#pragma once

#include <functional>

namespace zelmor {

class DeviceModule;
class RouteTable;
class UserLocalStorageService;

// The five report wizards over the table's placeholders, over the device area's state holder and
// the stored client and company lists (asked for when a wizard opens).
void registerReportScreens(RouteTable& routes, DeviceModule& devices,
                           std::function<UserLocalStorageService&()> storage);

}  // namespace zelmor
