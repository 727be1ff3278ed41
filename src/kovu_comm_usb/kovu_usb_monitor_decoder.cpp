/*
 * Turns the monitor library's JSON texts into device and connection event records. Both decoders
 * let parseArray insist on an array, then pass its elements in order to the record's own fromJson.
 * Event texts must first get past hasEvents, and their event names are lowercased on the way.
 */
#include "kovu_comm_usb/kovu_usb_monitor_decoder.h"

#include <algorithm>
#include <stdexcept>

namespace zelmor {
namespace {

Json parseArray(std::string_view text, const char* what) {
    Json json = Json::parse(text.begin(), text.end());
    if (!json.is_array()) {
        throw std::invalid_argument(std::string("The monitor library's ") + what +
                                    " is not a JSON array");
    }
    return json;
}

// Characters as the monitor's texts have always been counted: UTF-16 code units, so that a
// two-character text is recognised whatever its bytes are.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing; a lead byte from 0xF0 up adds two, for a
        // surrogate pair. So C3 A9 counts 1 and F0 9F 98 80 counts 2.
        if ((byte & 0xC0) != 0x80) {
            count += byte >= 0xF0 ? 2 : 1;
        }
    }
    return count;
}

}  // namespace

std::vector<KovuUsbDeviceModel> KovuUsbMonitorDecoder::decodeDeviceList(std::string_view text) {
    Json json = parseArray(text, "device list");
    std::vector<KovuUsbDeviceModel> devices;
    devices.reserve(json.size());
    for (Json& element : json) {
        devices.push_back(KovuUsbDeviceModel::fromJson(element));
    }
    return devices;
}

bool KovuUsbMonitorDecoder::hasEvents(std::string_view text) {
    return characterCount(text) > 2;
}

std::vector<KovuUsbConnectionEventModel> KovuUsbMonitorDecoder::decodeDeviceEvents(
    std::string_view text) {
    // An empty text would make the parser throw; here it gives an empty list, as "[]" does.
    if (!hasEvents(text)) {
        return {};
    }
    Json json = parseArray(text, "event list");
    std::vector<KovuUsbConnectionEventModel> events;
    events.reserve(json.size());
    for (Json& element : json) {
        // Non-objects and a missing or null event reach fromJson unchanged. Any other non-string
        // value becomes its JSON text, so the number 5 turns into "5".
        if (element.is_object()) {
            auto it = element.find("event");
            if (it != element.end() && !it->is_null()) {
                std::string value = it->is_string() ? it->get<std::string>() : it->dump();
                // ASCII only: the process locale must not touch other bytes.
                std::transform(value.begin(), value.end(), value.begin(), [](char c) {
                    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                });
                *it = value;
            }
        }
        events.push_back(KovuUsbConnectionEventModel::fromJson(element));
    }
    return events;
}

}  // namespace zelmor
