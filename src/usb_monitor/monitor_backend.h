#pragma once

// What sets the two monitor libraries apart. monitor_exports.cpp holds the eight C functions and
// the lock once; each library adds one source that defines these for its own endpoints. All of
// them are called with the library's lock held.

#include <vector>

#include "usb_monitor/monitor_log.h"
#include "usb_monitor/usb_endpoint.h"

namespace zelmor::usb_monitor::backend {

// The name in front of each diagnostic line.
extern const char* const kLibraryName;

// The endpoints as they are now: what get_device_events compares with its previous call.
std::vector<UsbEndpoint> endpointsNow(const MonitorLog& log);
// The answer of get_device_list, made from `now`.
std::vector<UsbEndpoint> deviceList(const std::vector<UsbEndpoint>& now);
// Of `now`, those plugged in: what list_all_com_ports and get_devices_by_vid_pid look at.
std::vector<UsbEndpoint> plugged(std::vector<UsbEndpoint> now);
// start_device_monitoring: forget what earlier polls saw.
void reset();

}  // namespace zelmor::usb_monitor::backend
