#pragma once

// Finds the USB serial endpoints of the machine in sysfs: every tty whose device lies under a USB
// device, with that device's ids and the mount point of its mass-storage volume.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "usb_monitor/usb_endpoint.h"

namespace zelmor::usb_monitor {

struct SysfsScanOptions {
    // The folder standing for /sys.
    std::filesystem::path sysfsRoot{"/sys"};
    // The mount table in mountinfo form.
    std::filesystem::path mountInfo{"/proc/self/mountinfo"};
    // Told why an entry was skipped; may be empty.
    std::function<void(std::string_view)> log;
};

// The endpoints now present, status "discovered", ordered by port name (ttyACM2 before ttyACM10).
// For each tty under <root>/class/tty whose "device" link resolves, inside the root, to a folder
// below a USB device (the nearest folder above it with "idVendor" and "idProduct"):
//   comPort     "/dev/" + the tty's name
//   vid, pid    the device's ids as four upper-case hex digits
//   hardwareId  "USB\VID_vvvv&PID_pppp\" + the device's "serial", or its folder name (the bus
//               path such as "1-1.2") when it has none
//   driveLetter where a block device below the same USB device is mounted (its "dev" matched with
//               the mount table), or ""
// Anything that cannot be read or makes no sense (missing or looping links, ids that are not
// hex, links leaving the root) is skipped; the scan never throws for what it finds on disk.
std::vector<UsbEndpoint> scanUsbSerialEndpoints(const SysfsScanOptions& options);

// A USB id attribute ("2e8a\n") as four upper-case hex digits; "" when it is not one to four hex
// digits after trimming white space.
std::string normalizeUsbId(std::string_view text);

}  // namespace zelmor::usb_monitor
