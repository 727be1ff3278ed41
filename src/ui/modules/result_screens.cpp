/*
 * Gives each kind's result route a factory that builds the page when the route asks for it.
 */
#include "ui/modules/result_screens.h"

#include "domain/enums/device_kind.h"
#include "ui/devices/device_module.h"
#include "ui/modules/result_kinds.h"
#include "ui/shell/route_table.h"

namespace zelmor {

void registerResultScreens(RouteTable& routes, DeviceModule& devices) {
    for (const DeviceKind& kind : kDeviceKinds) {
        // The factory keeps a reference to devices, which must therefore outlive the routes; only
        // the type is copied.
        routes.set(std::string(kind.resultRoute), [&devices, type = kind.type] {
            return resultKindOf(type).makeResultPage(devices.deviceCubit(), devices.testFiles());
        });
    }
}

}  // namespace zelmor
