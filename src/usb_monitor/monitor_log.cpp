#include "usb_monitor/monitor_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelmor::usb_monitor {

void MonitorLog::configureFromEnvironment() {
    const char* value = std::getenv("ZELMOR_USB_MONITOR_LOG");
    _enabled = value != nullptr && std::string_view(value) == "1";
}

void MonitorLog::line(std::string_view text) const {
    if (!_enabled) {
        return;
    }
    // One write per line, so that lines of several threads do not interleave.
    std::string whole;
    whole.reserve(_name.size() + text.size() + 3);
    whole.append(_name).append(": ").append(text).push_back('\n');
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

}  // namespace zelmor::usb_monitor
