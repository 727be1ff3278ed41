/*
 * Builds, filters, compares and orders lists of USB endpoints, and writes them as JSON texts. The
 * functions keep no state between calls: each works on its arguments alone, and the list functions
 * return new lists and leave their inputs as they were. Endpoint and event lists share one JSON
 * builder, because an event is an endpoint whose status field holds what happened to it. Id
 * filtering and event detection both compare in ASCII lower case, so the letter case of ids and
 * statuses does not affect a match.
 */
#include "usb_monitor/usb_endpoint.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace zelmor::usb_monitor {

namespace {

std::string arrayJson(const std::vector<UsbEndpoint>& endpoints, const char* statusKey,
                      int indent) {
    // The ordered variant keeps keys in insertion order; plain nlohmann::json would sort them by
    // name.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const UsbEndpoint& endpoint : endpoints) {
        nlohmann::ordered_json object;
        object["comPort"] = endpoint.comPort;
        object["hardwareId"] = endpoint.hardwareId;
        object["vid"] = endpoint.vid;
        object["pid"] = endpoint.pid;
        object["driveLetter"] = endpoint.driveLetter;
        object[statusKey] = endpoint.status;
        array.push_back(std::move(object));
    }
    // Serial numbers and mount points come from the system as bytes; a malformed one must not
    // make the whole answer fail.
    return array.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Takes any char value, negative ones included, which std::isdigit does not allow.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        // Empty or all-blank text must stop here, since substr would throw for a start of npos.
        return {};
    }
    // For " 2e8a\n" start is 1 and the last kept index 4, so the length is 4. The result points
    // into the caller's buffer and must not outlive it.
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    // Not std::tolower: the program sets a locale, and these are protocol words.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string endpointListJson(const std::vector<UsbEndpoint>& endpoints, int indent) {
    return arrayJson(endpoints, "status", indent);
}

std::string eventListJson(const std::vector<UsbEndpoint>& events) {
    return arrayJson(events, "event", -1);
}

std::string portListJson(const std::vector<UsbEndpoint>& endpoints) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const UsbEndpoint& endpoint : endpoints) {
        array.push_back(endpoint.comPort);
    }
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<UsbEndpoint> filterByVidPid(const std::vector<UsbEndpoint>& endpoints,
                                        std::string_view vid, std::string_view pid) {
    // Only the wanted ids are trimmed; a blank one becomes empty and so matches every endpoint.
    const std::string wantedVid = asciiLower(trimWhiteSpace(vid));
    const std::string wantedPid = asciiLower(trimWhiteSpace(pid));
    std::vector<UsbEndpoint> matching;
    for (const UsbEndpoint& endpoint : endpoints) {
        if ((wantedVid.empty() || asciiLower(endpoint.vid) == wantedVid) &&
            (wantedPid.empty() || asciiLower(endpoint.pid) == wantedPid)) {
            matching.push_back(endpoint);
        }
    }
    return matching;
}

std::vector<UsbEndpoint> endpointEvents(const std::vector<UsbEndpoint>& previous,
                                        const std::vector<UsbEndpoint>& current) {
    const auto find = [](const std::vector<UsbEndpoint>& list, const UsbEndpoint& endpoint) {
        return std::find_if(list.begin(), list.end(),
                            [&](const UsbEndpoint& other) { return other.samePlug(endpoint); });
    };
    std::vector<UsbEndpoint> events;
    for (const UsbEndpoint& before : previous) {
        // An endpoint already listed as disconnected gives no second event when it drops out of
        // the list.
        if (find(current, before) == current.end() &&
            asciiLower(before.status) != kStatusDisconnected) {
            UsbEndpoint event = before;
            event.status = kStatusDisconnected;
            events.push_back(std::move(event));
        }
    }
    // Runs after the removals, so another device on the same port, told apart by its hardwareId,
    // gives "disconnected" first and then its own status.
    for (const UsbEndpoint& now : current) {
        const auto before = find(previous, now);
        const std::string status = asciiLower(now.status);
        // The end test must come first, as it guards the dereference of `before`.
        if (before == previous.end() || asciiLower(before->status) != status) {
            UsbEndpoint event = now;
            event.status = status;
            events.push_back(std::move(event));
        }
    }
    return events;
}

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // Compare the runs as numbers of any length: leading zeros dropped, then by length,
            // then digit by digit, then the run with fewer leading zeros first. Each step is a
            // total order, so the whole comparison is one too (std::sort needs that).
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            const std::size_t lengthA = runA.size();
            const std::size_t lengthB = runB.size();
            // An all-zero run gives npos, which min cuts to the run's size, leaving it empty and
            // therefore smaller than any other number.
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            // With the zeros gone, the longer run is the larger number: "2" against "10" is 1 < 2
            // digits, so ttyACM2 comes first.
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size();
            }
            if (runA != runB) {
                return runA < runB;
            }
            if (lengthA != lengthB) {
                return lengthA < lengthB;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            // Compared as unsigned so that bytes above 0x7F sort after ASCII whether or not char
            // is signed.
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // At least one text is used up here, and a proper prefix sorts first: "ttyS" before "ttyS0".
    // Equal texts give false, as a strict ordering requires.
    return a.size() - i < b.size() - j;
}

}  // namespace zelmor::usb_monitor
