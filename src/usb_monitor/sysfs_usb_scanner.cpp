#include "usb_monitor/sysfs_usb_scanner.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "usb_monitor/bounded_read.h"
#include "usb_monitor/mount_info.h"

namespace zelmor::usb_monitor {

namespace fs = std::filesystem;

namespace {

// Sysfs attributes are at most a page; anything longer is not what we are looking for.
constexpr std::size_t kAttributeBytes = 4096;
// A mount table of a machine with many containers runs to a few hundred kilobytes.
constexpr std::size_t kMountInfoBytes = 8u << 20;
// Entries looked at in one class folder, and folders climbed from a tty towards its USB device:
// far above any real machine, low enough that a hostile tree cannot stall the poll.
constexpr std::size_t kMaxClassEntries = 4096;
constexpr int kMaxClimb = 64;
// A USB string descriptor holds at most 126 characters, 378 bytes in UTF-8.
constexpr std::size_t kMaxSerialBytes = 384;

std::optional<std::string> readAttribute(const fs::path& path) {
    bool truncated = false;
    std::optional<std::string> text = readBoundedFile(path, kAttributeBytes, &truncated);
    if (!text || truncated) {
        return std::nullopt;
    }
    return std::string(trimWhiteSpace(*text));
}

// Whether `path` is `root` or lies below it; both are canonical.
bool isWithin(const fs::path& path, const fs::path& root) {
    auto at = path.begin();
    for (const fs::path& part : root) {
        if (at == path.end() || *at != part) {
            return false;
        }
        ++at;
    }
    return true;
}

// Where a link (or a chain of them) leads, when that is inside the root.
std::optional<fs::path> resolveInside(const fs::path& link, const fs::path& root) {
    std::error_code error;
    fs::path target = fs::canonical(link, error);
    if (error || !isWithin(target, root)) {
        return std::nullopt;
    }
    return target;
}

// The names in a folder, in natural order, without hidden ones; empty when it cannot be read.
std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator() && names.size() < kMaxClassEntries;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
    return names;
}

bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The nearest folder at or above `start` that describes a USB device: the first one holding an
// idVendor or idProduct entry, whatever that entry is. Climbing on past a device whose ids are
// broken would reach the hub or root hub above it and report the port as theirs.
std::optional<fs::path> usbDeviceAbove(fs::path start, const fs::path& root) {
    fs::path folder = std::move(start);
    for (int climbed = 0; climbed < kMaxClimb && folder != root && isWithin(folder, root);
         ++climbed) {
        if (entryExists(folder / "idVendor") || entryExists(folder / "idProduct")) {
            return folder;
        }
        folder = folder.parent_path();
    }
    return std::nullopt;
}

struct BlockDevice {
    fs::path folder;
    std::string majorMinor;
};

// What a scan reads at most once, and only when a USB endpoint needs it.
class DriveFinder {
public:
    DriveFinder(const SysfsScanOptions& options, const fs::path& root)
        : _options(options), _root(root) {}

    std::string mountPointBelow(const fs::path& usbDevice) {
        load();
        // Block devices come in name order, so a whole disk that is mounted itself (a volume
        // without a partition table, as instruments often have) wins over its partitions.
        for (const BlockDevice& block : _blocks) {
            if (block.folder != usbDevice && isWithin(block.folder, usbDevice)) {
                std::string mountPoint = mountPointOf(_mounts, block.majorMinor);
                if (!mountPoint.empty()) {
                    return mountPoint;
                }
            }
        }
        return {};
    }

private:
    void load() {
        if (_loaded) {
            return;
        }
        _loaded = true;
        const fs::path classBlock = _root / "class" / "block";
        for (const std::string& name : entryNames(classBlock)) {
            const std::optional<fs::path> folder = resolveInside(classBlock / name, _root);
            if (!folder) {
                continue;
            }
            std::optional<std::string> dev = readAttribute(*folder / "dev");
            if (dev && isMajorMinor(*dev)) {
                _blocks.push_back({*folder, std::move(*dev)});
            }
        }
        if (_blocks.empty()) {
            return;
        }
        bool truncated = false;
        const std::optional<std::string> table =
            readBoundedFile(_options.mountInfo, kMountInfoBytes, &truncated);
        if (!table) {
            say("cannot read the mount table " + _options.mountInfo.string());
            return;
        }
        _mounts = parseMountInfo(*table, !truncated);
    }

    void say(const std::string& line) const {
        if (_options.log) {
            _options.log(line);
        }
    }

    const SysfsScanOptions& _options;
    const fs::path& _root;
    bool _loaded = false;
    std::vector<BlockDevice> _blocks;
    std::vector<MountEntry> _mounts;
};

}  // namespace

std::string normalizeUsbId(std::string_view text) {
    const std::string_view id = trimWhiteSpace(text);
    if (id.empty() || id.size() > 4 || !std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        })) {
        return {};
    }
    std::string normalized(4 - id.size(), '0');
    for (const char c : id) {
        normalized.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return normalized;
}

std::vector<UsbEndpoint> scanUsbSerialEndpoints(const SysfsScanOptions& options) {
    const auto say = [&](const std::string& line) {
        if (options.log) {
            options.log(line);
        }
    };
    std::vector<UsbEndpoint> endpoints;
    std::error_code error;
    const fs::path root = fs::canonical(options.sysfsRoot, error);
    if (error) {
        say("cannot open the sysfs root " + options.sysfsRoot.string() + ": " + error.message());
        return endpoints;
    }
    DriveFinder drives(options, root);
    const fs::path classTty = root / "class" / "tty";
    for (const std::string& name : entryNames(classTty)) {
        // Virtual terminals and pseudo-terminals have no device link; serial ports on the
        // mainboard have one that leads to no USB device.
        const std::optional<fs::path> parent = resolveInside(classTty / name / "device", root);
        if (!parent) {
            continue;
        }
        const std::optional<fs::path> usbDevice = usbDeviceAbove(*parent, root);
        if (!usbDevice) {
            continue;
        }
        UsbEndpoint endpoint;
        endpoint.vid = normalizeUsbId(readAttribute(*usbDevice / "idVendor").value_or(""));
        endpoint.pid = normalizeUsbId(readAttribute(*usbDevice / "idProduct").value_or(""));
        if (endpoint.vid.empty() || endpoint.pid.empty()) {
            say("skipping " + name + ": unreadable USB ids in " + usbDevice->string());
            continue;
        }
        endpoint.comPort = "/dev/" + name;
        std::string instance = readAttribute(*usbDevice / "serial").value_or("");
        if (instance.empty() || instance.size() > kMaxSerialBytes) {
            instance = usbDevice->filename().string();
        }
        endpoint.hardwareId = "USB\\VID_" + endpoint.vid + "&PID_" + endpoint.pid + "\\" + instance;
        endpoint.driveLetter = drives.mountPointBelow(*usbDevice);
        endpoint.status = kStatusDiscovered;
        endpoints.push_back(std::move(endpoint));
    }
    return endpoints;
}

}  // namespace zelmor::usb_monitor
