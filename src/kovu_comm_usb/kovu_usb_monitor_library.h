#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QLibrary;

namespace zelmor {

// The USB monitor library, loaded at run time, with its eight C exports bound. Every text the
// library hands out is freed here, exactly once, with its own free_string.
class KovuUsbMonitorLibrary {
public:
    using StartDeviceMonitoring = void (*)(const char*, const char*);
    using TextFunction = char* (*)();
    using FreeString = void (*)(char*);
    using ConfigureLogging = void (*)();
    using GetDevicesByVidPid = char* (*)(const char*, const char*);
    using CloseComPort = std::int32_t (*)(std::int32_t);

    // Where the program looks for the library: `explicitPath` when given, else the environment
    // variable ZELMOR_USB_MONITOR_LIB, else libKovuCommUsbLib.so beside the executable when it
    // is there (build tree), else in lib/zelmor/ of the executable's prefix (installed tree).
    static std::filesystem::path resolvePath(const std::filesystem::path& explicitPath = {});

    // Loads the library and binds every export; on failure returns nothing and sets `reason`.
    // The library stays loaded for the life of the process.
    static std::unique_ptr<KovuUsbMonitorLibrary> load(const std::filesystem::path& path,
                                                       std::string& reason);

    ~KovuUsbMonitorLibrary();
    KovuUsbMonitorLibrary(const KovuUsbMonitorLibrary&) = delete;
    KovuUsbMonitorLibrary& operator=(const KovuUsbMonitorLibrary&) = delete;

    const std::filesystem::path& path() const { return _path; }

    void configureLogging() const;
    // The two texts are the program's own, passed empty and released right after the call.
    void startDeviceMonitoring() const;
    // The texts of "get_device_list" and "get_device_events", copied and already freed in the
    // library. A null answer is returned as nothing.
    std::optional<std::string> deviceListText() const;
    std::optional<std::string> deviceEventsText() const;

    // Every export, as bound; some are bound only to prove they are there.
    StartDeviceMonitoring _startDeviceMonitoring = nullptr;
    TextFunction _getDeviceEvents = nullptr;
    TextFunction _listAllComPorts = nullptr;
    GetDevicesByVidPid _getDevicesByVidPid = nullptr;
    CloseComPort _closeComPort = nullptr;
    FreeString _freeString = nullptr;
    TextFunction getAllComPortsFunction = nullptr;
    TextFunction _getDeviceList = nullptr;
    ConfigureLogging _configureLogging = nullptr;

private:
    KovuUsbMonitorLibrary() = default;
    std::optional<std::string> _takeText(TextFunction function) const;

    std::unique_ptr<QLibrary> _dylib;
    std::filesystem::path _path;
};

}  // namespace zelmor
