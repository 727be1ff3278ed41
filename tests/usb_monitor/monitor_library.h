#pragma once

// A monitor library loaded as the program loads it: dlopen, then the eight names with dlsym.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <nlohmann/json.hpp>

namespace zelmor::usb_monitor_test {

class MonitorLibrary {
public:
    explicit MonitorLibrary(const std::string& path) {
        _handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (_handle == nullptr) {
            throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
        }
        bind(startDeviceMonitoring, "start_device_monitoring");
        bind(getDeviceEvents, "get_device_events");
        bind(getDeviceList, "get_device_list");
        bind(freeString, "free_string");
        bind(configureLogging, "configure_logging");
        bind(listAllComPorts, "list_all_com_ports");
        bind(getDevicesByVidPid, "get_devices_by_vid_pid");
        bind(closeComPort, "close_com_port");
    }
    ~MonitorLibrary() { ::dlclose(_handle); }
    MonitorLibrary(const MonitorLibrary&) = delete;
    MonitorLibrary& operator=(const MonitorLibrary&) = delete;

    // The text as the library returned it, handed back to free_string.
    std::string take(char* text) const {
        if (text == nullptr) {
            throw std::runtime_error("the library returned NULL");
        }
        std::string copy(text);
        freeString(text);
        return copy;
    }
    std::string eventsText() const { return take(getDeviceEvents()); }
    std::string listText() const { return take(getDeviceList()); }
    nlohmann::json events() const { return nlohmann::json::parse(eventsText()); }
    nlohmann::json list() const { return nlohmann::json::parse(listText()); }
    nlohmann::json comPorts() const { return nlohmann::json::parse(take(listAllComPorts())); }
    nlohmann::json byVidPid(const char* vid, const char* pid) const {
        return nlohmann::json::parse(take(getDevicesByVidPid(vid, pid)));
    }
    // What the program does once at start: logging, then an empty pair of texts.
    void start() const {
        configureLogging();
        startDeviceMonitoring("", "");
    }

    void (*startDeviceMonitoring)(const char*, const char*) = nullptr;
    char* (*getDeviceEvents)() = nullptr;
    char* (*getDeviceList)() = nullptr;
    void (*freeString)(char*) = nullptr;
    void (*configureLogging)() = nullptr;
    char* (*listAllComPorts)() = nullptr;
    char* (*getDevicesByVidPid)(const char*, const char*) = nullptr;
    int32_t (*closeComPort)(int32_t) = nullptr;

private:
    template <typename Function>
    void bind(Function& function, const char* name) {
        void* symbol = ::dlsym(_handle, name);
        if (symbol == nullptr) {
            throw std::runtime_error(std::string("missing export ") + name);
        }
        function = reinterpret_cast<Function>(symbol);
    }

    void* _handle = nullptr;
};

// The names a shared library exports (defined dynamic symbols), read with nm; empty when nm
// cannot be run.
std::vector<std::string> exportedNames(const std::string& libraryPath);

// One JSON endpoint object with the six keys in the order the libraries write them.
nlohmann::json endpointJson(const std::string& comPort, const std::string& hardwareId,
                            const std::string& vid, const std::string& pid,
                            const std::string& driveLetter, const std::string& status,
                            const char* statusKey = "status");

}  // namespace zelmor::usb_monitor_test
