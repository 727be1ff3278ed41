#pragma once

// Builds a small sysfs tree in a folder, laid out as the kernel lays out /sys for USB serial
// ports and mass-storage volumes, and a mount table beside it, for the monitor library to scan
// through ZELMOR_SYSFS_ROOT and ZELMOR_MOUNTINFO.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelmor::usb_monitor_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

class FakeSysfs {
public:
    // The tree goes to `folder`/sys, the mount table to `folder`/mountinfo (empty at first).
    explicit FakeSysfs(const fs::path& folder);

    const fs::path& root() const { return _root; }
    const fs::path& mountInfo() const { return _mountInfo; }

    // A USB device on the first bus: devices/pci0000:00/0000:00:14.0/usb1/`busPath` with its
    // idVendor, idProduct and (when given) serial. Returns its folder.
    fs::path addUsbDevice(const std::string& busPath, const std::string& vid,
                          const std::string& pid,
                          const std::optional<std::string>& serial = std::nullopt);
    // A CDC ACM port: <device>/<busPath>:1.`interface`/tty/`name`, whose "device" link leads to
    // the interface, and class/tty/`name` leading to it.
    void addAcmTty(const fs::path& usbDevice, const std::string& name, int interface = 0);
    // A port of a USB serial adapter: <device>/<busPath>:1.0/`name`/tty/`name`, one level deeper
    // (the "device" link leads to the usb-serial port, whose parent is the interface).
    void addUsbSerialTty(const fs::path& usbDevice, const std::string& name);
    // A mass-storage volume: <device>/<busPath>:1.1/host6/target6:0:0/6:0:0:0/block/`disk`, and
    // below it `partition` when given, each with its "dev" attribute and class/block link.
    void addBlockDevice(const fs::path& usbDevice, const std::string& disk,
                        const std::string& diskDev, const std::string& partition = "",
                        const std::string& partitionDev = "");
    // A serial port on the mainboard: devices/platform/serial8250/tty/`name`.
    void addPlatformTty(const std::string& name);
    // A virtual terminal: devices/virtual/tty/`name`, with no device link.
    void addVirtualTty(const std::string& name);
    // Pulls the USB device: its class links and its folder go.
    void unplug(const fs::path& usbDevice);

    // The mount table's whole text.
    void writeMountInfo(const std::string& text) const;
    // A mountinfo line mounting `majorMinor` (root "/") on `escapedMountPoint`, as the kernel
    // writes it (spaces in the mount point already escaped as \040).
    static std::string mountLine(int id, const std::string& majorMinor,
                                 const std::string& escapedMountPoint,
                                 const std::string& root = "/");

    // A file with `content` at `relative` (folders made), replacing what was there.
    void writeFile(const fs::path& relative, const std::string& content) const;
    // A symbolic link at `relative` (folders made) holding `target` as given.
    void link(const fs::path& relative, const fs::path& target) const;

private:
    // A link at `linkPath` leading to `target` by a relative path, as sysfs's links do.
    static void relativeLink(const fs::path& target, const fs::path& linkPath);

    fs::path _root;
    fs::path _mountInfo;
};

}  // namespace zelmor::usb_monitor_test
