#include "kovu_comm_usb/kovu_usb_monitor_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QLibrary>

#include "core/helpers/regular_file.h"

namespace zelmor {
namespace {

constexpr const char* kDefaultLibraryName = "libKovuCommUsbLib.so";

std::filesystem::path executableFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    }
    // Headless tools may run without an application object.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

// QLibrary's reason names the file as it last tried it (with a folder of its own making, such as
// "//libx.so"); the loader's own words, in its parentheses, are the part worth showing.
std::string loaderReason(const QString& errorString) {
    const qsizetype open = errorString.indexOf(QLatin1String(": ("));
    if (open >= 0 && errorString.endsWith(QLatin1Char(')'))) {
        return errorString.mid(open + 3, errorString.size() - open - 4).toStdString();
    }
    return errorString.toStdString();
}

}  // namespace

std::filesystem::path KovuUsbMonitorLibrary::resolvePath(
    const std::filesystem::path& explicitPath) {
    if (!explicitPath.empty()) {
        return explicitPath;
    }
    if (const char* env = std::getenv("ZELMOR_USB_MONITOR_LIB"); env != nullptr && *env != '\0') {
        return env;
    }
    // The build tree keeps the libraries beside the programs in bin/; an installed tree keeps
    // them, private to the program, in lib/zelmor/ beside bin/.
    const std::filesystem::path folder = executableFolder();
    std::error_code error;
    if (std::filesystem::exists(folder / kDefaultLibraryName, error)) {
        return folder / kDefaultLibraryName;
    }
    return folder.parent_path() / "lib" / "zelmor" / kDefaultLibraryName;
}

std::unique_ptr<KovuUsbMonitorLibrary> KovuUsbMonitorLibrary::load(
    const std::filesystem::path& path, std::string& reason) {
    // The loader opens the file with a plain open(): a FIFO would block it for good.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        reason = "Cannot load the USB monitor library " + path.string() +
                 ": not a regular file (" + std::string(fileTypeName(status.st_mode)) + ")";
        return nullptr;
    }
    std::unique_ptr<KovuUsbMonitorLibrary> library(new KovuUsbMonitorLibrary());
    library->_path = path;
    library->_dylib = std::make_unique<QLibrary>(QString::fromStdString(path.string()));
    if (!library->_dylib->load()) {
        reason = "Cannot load the USB monitor library " + path.string() + ": " +
                 loaderReason(library->_dylib->errorString());
        return nullptr;
    }
    std::vector<std::string> missing;
    auto bind = [&](auto& slot, const char* name) {
        using Slot = std::remove_reference_t<decltype(slot)>;
        slot = reinterpret_cast<Slot>(library->_dylib->resolve(name));
        // list_all_com_ports serves two slots; it is named once.
        if (slot == nullptr && std::find(missing.begin(), missing.end(), name) == missing.end()) {
            missing.emplace_back(name);
        }
    };
    bind(library->_startDeviceMonitoring, "start_device_monitoring");
    bind(library->_getDeviceEvents, "get_device_events");
    bind(library->_listAllComPorts, "list_all_com_ports");
    bind(library->_getDevicesByVidPid, "get_devices_by_vid_pid");
    bind(library->_closeComPort, "close_com_port");
    bind(library->_freeString, "free_string");
    bind(library->getAllComPortsFunction, "list_all_com_ports");
    bind(library->_getDeviceList, "get_device_list");
    bind(library->_configureLogging, "configure_logging");
    if (!missing.empty()) {
        reason = "The USB monitor library " + path.string() + " does not export";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            reason += (i == 0 ? " " : ", ") + missing[i];
        }
        return nullptr;
    }
    return library;
}

KovuUsbMonitorLibrary::~KovuUsbMonitorLibrary() = default;

void KovuUsbMonitorLibrary::configureLogging() const {
    _configureLogging();
}

void KovuUsbMonitorLibrary::startDeviceMonitoring() const {
    auto first = std::make_unique<char[]>(1);
    auto second = std::make_unique<char[]>(1);
    _startDeviceMonitoring(first.get(), second.get());
}

std::optional<std::string> KovuUsbMonitorLibrary::_takeText(TextFunction function) const {
    char* text = function();
    if (text == nullptr) {
        return std::nullopt;
    }
    // Copied before anything can throw, so the library's text is freed on every path.
    std::optional<std::string> copy;
    try {
        copy.emplace(text);
    } catch (...) {
        _freeString(text);
        throw;
    }
    _freeString(text);
    return copy;
}

std::optional<std::string> KovuUsbMonitorLibrary::deviceListText() const {
    return _takeText(_getDeviceList);
}

std::optional<std::string> KovuUsbMonitorLibrary::deviceEventsText() const {
    return _takeText(_getDeviceEvents);
}

}  // namespace zelmor
