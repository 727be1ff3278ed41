#pragma once

// One USB serial endpoint as the monitor libraries report it, the plug events between two lists
// of them, and their JSON texts. Plain C++: the libraries are loaded into the program without Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor::usb_monitor {

inline constexpr std::string_view kStatusDiscovered = "discovered";
inline constexpr std::string_view kStatusDisconnected = "disconnected";
inline constexpr std::string_view kStatusConnected = "connected";

struct UsbEndpoint {
    std::string comPort;
    std::string hardwareId;
    std::string vid;
    std::string pid;
    std::string driveLetter;
    // In an endpoint list the endpoint's state; in an event list the event.
    std::string status{kStatusDiscovered};

    // The key under which the program keeps an endpoint: vid "-" pid "-" comPort.
    std::string uniqueKey() const { return vid + "-" + pid + "-" + comPort; }
    // Same port, same ids, same physical device: the same plugged endpoint. A different device
    // of the same model on the same port between two polls is an unplug and a plug.
    bool samePlug(const UsbEndpoint& other) const {
        return comPort == other.comPort && vid == other.vid && pid == other.pid &&
               hardwareId == other.hardwareId;
    }
    bool operator==(const UsbEndpoint&) const = default;
};

// `text` without the spaces, tabs and line ends around it.
std::string_view trimWhiteSpace(std::string_view text);

// ASCII lower case; the statuses are compared and reported in lower case.
std::string asciiLower(std::string_view text);

// The JSON array of an endpoint list: objects with "comPort", "hardwareId", "vid", "pid",
// "driveLetter" and "status", in that order. Bytes that are not UTF-8 become U+FFFD. `indent` as
// nlohmann's dump: -1 for one line.
std::string endpointListJson(const std::vector<UsbEndpoint>& endpoints, int indent = -1);
// The JSON array of an event list: the same keys with "event" in place of "status".
std::string eventListJson(const std::vector<UsbEndpoint>& events);

// The JSON array of the endpoints' port names.
std::string portListJson(const std::vector<UsbEndpoint>& endpoints);

// The endpoints whose vid and pid equal `vid` and `pid`, letter case and surrounding white space
// ignored; an empty id matches any.
std::vector<UsbEndpoint> filterByVidPid(const std::vector<UsbEndpoint>& endpoints,
                                        std::string_view vid, std::string_view pid);

// The events that turn `previous` into `current`: first every endpoint of `previous` that is no
// longer plugged in `current` and was not already disconnected ("disconnected"), then every
// endpoint of `current` that is new or whose status changed (its status in lower case).
std::vector<UsbEndpoint> endpointEvents(const std::vector<UsbEndpoint>& previous,
                                        const std::vector<UsbEndpoint>& current);

// Orders port names as a person would: /dev/ttyACM2 before /dev/ttyACM10.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace zelmor::usb_monitor
