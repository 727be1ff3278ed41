#pragma once

namespace zelmor {

class DeviceModule;
class RouteTable;

// The five result screens over the table's placeholders. Their pages are made when their
// routes are pushed, over the device area's state holder and test file service.
void registerResultScreens(RouteTable& routes, DeviceModule& devices);

}  // namespace zelmor
