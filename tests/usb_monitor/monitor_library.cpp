/*
 * Helpers for the monitor library tests: one asks nm which names a shared library exports, the
 * other builds the JSON object expected for an endpoint.
 */
#include "usb_monitor/monitor_library.h"

#include <cstdio>
#include <sstream>

namespace zelmor::usb_monitor_test {

std::vector<std::string> exportedNames(const std::string& libraryPath) {
    std::vector<std::string> names;
    // The quotes keep a path with spaces in one piece.
    const std::string command = "nm -D --defined-only '" + libraryPath + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // "0000000000003ba0 T close_com_port"
        std::istringstream fields(line);
        std::string address, type, name;
        // A line with fewer than three fields is skipped.
        if (fields >> address >> type >> name) {
            names.push_back(name);
        }
    }
    ::pclose(pipe);
    return names;
}

nlohmann::json endpointJson(const std::string& comPort, const std::string& hardwareId,
                            const std::string& vid, const std::string& pid,
                            const std::string& driveLetter, const std::string& status,
                            const char* statusKey) {
    // Each inner pair begins with a string, so the braces make an object, not an array.
    return {{"comPort", comPort}, {"hardwareId", hardwareId},   {"vid", vid},
            {"pid", pid},         {"driveLetter", driveLetter}, {statusKey, status}};
}

}  // namespace zelmor::usb_monitor_test
