// libKovuCommUsbLib.so: the USB serial endpoints of this machine, read from sysfs at every call.
//
// Two memories, one per polled function, so that neither answer depends on whether or in which
// order the other function is called (the program calls events, then the list, every 2.5 s):
// - get_device_events compares the endpoints now present with those of its own previous call;
// - get_device_list keeps every endpoint it has listed that has gone since, as "disconnected",
//   until it is back (PresenceTracker).
//
// ZELMOR_SYSFS_ROOT (a folder standing for /sys) and ZELMOR_MOUNTINFO (a file standing for
// /proc/self/mountinfo) are read at every call, for tests and for looking at a copied tree.

#include <cstdlib>

#include "usb_monitor/endpoint_tracker.h"
#include "usb_monitor/monitor_backend.h"
#include "usb_monitor/sysfs_usb_scanner.h"

namespace zelmor::usb_monitor::backend {

namespace {

PresenceTracker& presence() {
    static PresenceTracker tracker;
    return tracker;
}

std::filesystem::path fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

const char* const kLibraryName = "KovuCommUsbLib";

std::vector<UsbEndpoint> endpointsNow(const MonitorLog& log) {
    SysfsScanOptions options;
    options.sysfsRoot = fromEnvironment("ZELMOR_SYSFS_ROOT", "/sys");
    options.mountInfo = fromEnvironment("ZELMOR_MOUNTINFO", "/proc/self/mountinfo");
    if (log.enabled()) {
        options.log = [&log](std::string_view line) { log.line(line); };
    }
    return scanUsbSerialEndpoints(options);
}

std::vector<UsbEndpoint> deviceList(const std::vector<UsbEndpoint>& now) {
    return presence().update(now);
}

std::vector<UsbEndpoint> plugged(std::vector<UsbEndpoint> now) {
    return now;
}

void reset() {
    presence().reset();
}

}  // namespace zelmor::usb_monitor::backend
