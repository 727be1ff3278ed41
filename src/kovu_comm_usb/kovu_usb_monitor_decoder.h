#pragma once

#include <string_view>
#include <vector>

#include "domain/models/device_model.h"

namespace zelmor {

// Reads the two JSON texts of the USB monitor library. The texts come from outside the program:
// every malformed text throws (nlohmann's parse or type error, or the records' own argument
// errors) instead of yielding a partial list.
class KovuUsbMonitorDecoder {
public:
    // "get_device_list": a JSON array of endpoint objects, read leniently (status in any letter
    // case, missing texts empty, missing status discovered).
    static std::vector<KovuUsbDeviceModel> decodeDeviceList(std::string_view text);

    // "get_device_events": a text of at most two characters means no events and is not decoded;
    // otherwise a JSON array of event objects whose "event" text may be in any letter case.
    static std::vector<KovuUsbConnectionEventModel> decodeDeviceEvents(std::string_view text);

    // True when the events text holds events worth decoding (longer than two characters).
    static bool hasEvents(std::string_view text);
};

}  // namespace zelmor
