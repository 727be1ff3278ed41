#pragma once

// Diagnostic lines of the monitor libraries: standard error, only when asked for.

#include <string_view>

namespace zelmor::usb_monitor {

class MonitorLog {
public:
    explicit MonitorLog(std::string_view name) : _name(name) {}

    // Reads ZELMOR_USB_MONITOR_LOG: "1" turns the lines on, anything else off.
    void configureFromEnvironment();
    bool enabled() const { return _enabled; }
    void line(std::string_view text) const;

private:
    std::string_view _name;
    bool _enabled = false;
};

}  // namespace zelmor::usb_monitor
