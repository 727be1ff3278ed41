// The monitor libraries' readers of outside bytes: the scripted endpoint file and the mount table.
// The same bytes go through both; an endpoint file that is read must read back the same from the
// text the library writes for it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "usb_monitor/endpoint_tracker.h"
#include "usb_monitor/mount_info.h"
#include "usb_monitor/scripted_monitor_file.h"
#include "usb_monitor/sysfs_usb_scanner.h"

using namespace zelmor::usb_monitor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto endpoints = parseScriptedEndpoints(text)) {
        const auto again = parseScriptedEndpoints(endpointListJson(*endpoints));
        if (!again || *again != *endpoints) {
            std::abort();
        }
        // Events and the list between the file and its first half read as a file too.
        const auto half = parseScriptedEndpoints(text.substr(0, size / 2))
                              .value_or(std::vector<ScriptedEndpoint>{});
        eventListJson(endpointEvents(half, *endpoints));
        PresenceTracker presence;
        presence.update(*endpoints);
        endpointListJson(presence.update(half));
    }

    for (const bool complete : {true, false}) {
        const std::vector<MountEntry> table = parseMountInfo(text, complete);
        for (const MountEntry& entry : table) {
            if (!isMajorMinor(entry.majorMinor) || entry.mountPoint.empty() ||
                entry.mountPoint.front() != '/') {
                std::abort();
            }
            mountPointOf(table, entry.majorMinor);
        }
    }
    decodeMountInfoPath(text);
    normalizeUsbId(text);
    return 0;
}
