/*
 * Each add method lays out real folders and attribute files under devices/, then puts a link under
 * class/tty or class/block that leads there, so a scan can start from the class folders and climb
 * to the USB ids. The folder returned by addUsbDevice is the handle that the port and volume
 * methods build below and that unplug later takes away. Mount lines are plain text and meet a
 * volume only through the major:minor number given to both. Failures throw, so a half-built tree
 * ends the test instead of giving a misleading scan.
 */
#include "usb_monitor/fake_sysfs.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace zelmor::usb_monitor_test {

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "usb_monitor_test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    _path = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps remove_all from throwing for a file system error, which inside
    // a destructor would end the program.
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

FakeSysfs::FakeSysfs(const fs::path& folder)
    : _root(folder / "sys"), _mountInfo(folder / "mountinfo") {
    // Both class folders exist even when nothing is plugged in, because unplug iterates over both
    // and a missing folder would throw.
    fs::create_directories(_root / "class" / "tty");
    fs::create_directories(_root / "class" / "block");
    fs::create_directories(_root / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1");
    // The root hub is a USB device too, with its own ids.
    writeFile("devices/pci0000:00/0000:00:14.0/usb1/idVendor", "1d6b\n");
    writeFile("devices/pci0000:00/0000:00:14.0/usb1/idProduct", "0002\n");
    writeMountInfo("");
}

fs::path FakeSysfs::addUsbDevice(const std::string& busPath, const std::string& vid,
                                 const std::string& pid, const std::optional<std::string>& serial) {
    const fs::path device = _root / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / busPath;
    fs::create_directories(device);
    // writeFile takes paths below the root, so the absolute device path is turned back into a
    // relative one, such as devices/pci0000:00/0000:00:14.0/usb1/1-1.
    const fs::path relative = fs::relative(device, _root);
    writeFile(relative / "idVendor", vid + "\n");
    writeFile(relative / "idProduct", pid + "\n");
    writeFile(relative / "manufacturer", "Zelmor\n");
    // Without a serial the file is absent, not empty, which is the case where a reader has to fall
    // back to something else.
    if (serial) {
        writeFile(relative / "serial", *serial + "\n");
    }
    return device;
}

void FakeSysfs::addAcmTty(const fs::path& usbDevice, const std::string& name, int interface) {
    const fs::path iface =
        usbDevice / (usbDevice.filename().string() + ":1." + std::to_string(interface));
    // With device 1-1, interface 0 and name ttyACM0 this is 1-1/1-1:1.0/tty/ttyACM0, so the USB
    // ids are one folder above the target of the "device" link.
    const fs::path tty = iface / "tty" / name;
    fs::create_directories(tty);
    writeFile(fs::relative(iface / "bInterfaceClass", _root), "02\n");
    writeFile(fs::relative(tty / "dev", _root), "166:0\n");
    relativeLink(iface, tty / "device");
    relativeLink(tty, _root / "class" / "tty" / name);
}

void FakeSysfs::addUsbSerialTty(const fs::path& usbDevice, const std::string& name) {
    const fs::path iface = usbDevice / (usbDevice.filename().string() + ":1.0");
    // For device 1-4 and ttyUSB0 the port folder is 1-4/1-4:1.0/ttyUSB0, so the ids are two
    // folders above the target of the "device" link.
    const fs::path port = iface / name;
    const fs::path tty = port / "tty" / name;
    fs::create_directories(tty);
    writeFile(fs::relative(tty / "dev", _root), "188:0\n");
    relativeLink(port, tty / "device");
    relativeLink(tty, _root / "class" / "tty" / name);
}

void FakeSysfs::addBlockDevice(const fs::path& usbDevice, const std::string& disk,
                               const std::string& diskDev, const std::string& partition,
                               const std::string& partitionDev) {
    // The volume hangs on interface 1.1, beside the default ACM interface 1.0, so one device can
    // carry both a port and a drive.
    const fs::path diskFolder = usbDevice / (usbDevice.filename().string() + ":1.1") / "host6" /
                                "target6:0:0" / "6:0:0:0" / "block" / disk;
    fs::create_directories(diskFolder);
    writeFile(fs::relative(diskFolder / "dev", _root), diskDev + "\n");
    relativeLink(diskFolder, _root / "class" / "block" / disk);
    if (!partition.empty()) {
        // The partition's folder is nested in its disk's folder, while its class link sits flat
        // beside the disk's link.
        const fs::path partitionFolder = diskFolder / partition;
        fs::create_directories(partitionFolder);
        writeFile(fs::relative(partitionFolder / "dev", _root), partitionDev + "\n");
        relativeLink(partitionFolder, _root / "class" / "block" / partition);
    }
}

void FakeSysfs::addPlatformTty(const std::string& name) {
    const fs::path parent = _root / "devices" / "platform" / "serial8250";
    const fs::path tty = parent / "tty" / name;
    fs::create_directories(tty);
    // This port does have a "device" link, but no folder above its target holds idVendor or
    // idProduct.
    relativeLink(parent, tty / "device");
    relativeLink(tty, _root / "class" / "tty" / name);
}

void FakeSysfs::addVirtualTty(const std::string& name) {
    const fs::path tty = _root / "devices" / "virtual" / "tty" / name;
    fs::create_directories(tty);
    writeFile(fs::relative(tty / "dev", _root), "4:1\n");
    relativeLink(tty, _root / "class" / "tty" / name);
}

void FakeSysfs::unplug(const fs::path& usbDevice) {
    // Links are resolved to full paths below, so the device path must be resolved as well, or a
    // temporary folder reached through a link would never match.
    const fs::path device = fs::canonical(usbDevice);
    for (const char* kind : {"tty", "block"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(_root / "class" / kind)) {
            std::error_code error;
            const fs::path target = fs::canonical(entry.path(), error);
            // The added slash keeps 1-1 from also matching 1-10 or 1-1.2. Links that cannot be
            // resolved, being dangling or looping, are left alone.
            if (!error && target.string().starts_with(device.string() + "/")) {
                fs::remove(entry.path());
            }
        }
    }
    // The folder goes last, since the class links can only be resolved while their targets exist.
    fs::remove_all(usbDevice);
}

void FakeSysfs::writeMountInfo(const std::string& text) const {
    std::ofstream out(_mountInfo, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + _mountInfo.string());
    }
}

std::string FakeSysfs::mountLine(int id, const std::string& majorMinor,
                                 const std::string& escapedMountPoint, const std::string& root) {
    // For id 210 and number 8:17 the line starts "210 29 8:17 / /media/tech/MARLO1". The source
    // /dev/sdb1 is the same in every line, so only the number tells volumes apart.
    return std::to_string(id) + " 29 " + majorMinor + " " + root + " " + escapedMountPoint +
           " rw,nosuid,nodev,relatime shared:" + std::to_string(id) +
           " - vfat /dev/sdb1 rw,fmask=0022,dmask=0022\n";
}

void FakeSysfs::writeFile(const fs::path& relative, const std::string& content) const {
    const fs::path path = _root / relative;
    fs::create_directories(path.parent_path());
    std::error_code ignored;
    // Removing the old entry first replaces a link itself; opening it for writing would follow the
    // link and change its target.
    fs::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void FakeSysfs::link(const fs::path& relative, const fs::path& target) const {
    const fs::path path = _root / relative;
    fs::create_directories(path.parent_path());
    std::error_code ignored;
    fs::remove(path, ignored);
    // The target is neither checked nor resolved, so tests can make dangling and looping links.
    fs::create_symlink(target, path);
}

void FakeSysfs::relativeLink(const fs::path& target, const fs::path& linkPath) {
    fs::create_directories(linkPath.parent_path());
    // A relative link is read from the folder that holds it, so the path is worked out from there:
    // class/tty/ttyS0 gets ../../devices/platform/serial8250/tty/ttyS0. An existing link of that
    // name makes this throw, so a port name can be added again only after unplug.
    fs::create_symlink(fs::relative(target, linkPath.parent_path()), linkPath);
}

}  // namespace zelmor::usb_monitor_test
