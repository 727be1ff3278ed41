// libKovuCommUsbScripted.so: the monitor library of the tests, the simulator and demonstrations.
// It reports the endpoints written in the JSON file named by ZELMOR_USB_MONITOR_SCRIPT, read again
// at every call (scripted_monitor_file.h describes the file and how to write it).
//
// get_device_list returns the file's endpoints as they are written, statuses included, so a
// script decides what the program sees: an instrument is unplugged by setting its status to
// "disconnected" (removing it instead leaves the program at its last status). get_device_events
// compares the file's endpoints with those of its own previous call. list_all_com_ports and
// get_devices_by_vid_pid look at the endpoints that are not marked "disconnected".

#include <cstdlib>
#include <string>

#include "usb_monitor/monitor_backend.h"
#include "usb_monitor/scripted_monitor_file.h"

namespace zelmor::usb_monitor::backend {

const char* const kLibraryName = "KovuCommUsbScripted";

std::vector<UsbEndpoint> endpointsNow(const MonitorLog& log) {
    const char* path = std::getenv("ZELMOR_USB_MONITOR_SCRIPT");
    if (path == nullptr || *path == '\0') {
        return {};
    }
    std::optional<std::vector<ScriptedEndpoint>> endpoints = readScriptedEndpoints(path);
    if (!endpoints) {
        log.line(std::string("no endpoints: missing, unreadable or malformed file ") + path);
        return {};
    }
    return std::move(*endpoints);
}

std::vector<UsbEndpoint> deviceList(const std::vector<UsbEndpoint>& now) {
    return now;
}

std::vector<UsbEndpoint> plugged(std::vector<UsbEndpoint> now) {
    std::erase_if(now, [](const UsbEndpoint& endpoint) {
        return asciiLower(endpoint.status) == kStatusDisconnected;
    });
    return now;
}

void reset() {}

}  // namespace zelmor::usb_monitor::backend
