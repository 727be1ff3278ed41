/*
 * Compares each poll with the one before, either to report plug events or to list present
 * endpoints followed by those that have gone. The stored list is replaced only after the
 * comparison that needs it.
 */
#include "usb_monitor/endpoint_tracker.h"

#include <algorithm>

namespace zelmor::usb_monitor {

std::vector<UsbEndpoint> EventTracker::update(const std::vector<UsbEndpoint>& current) {
    std::vector<UsbEndpoint> events = endpointEvents(_previous, current);
    _previous = current;
    return events;
}

std::vector<UsbEndpoint> PresenceTracker::update(const std::vector<UsbEndpoint>& present) {
    // Endpoints are told apart as the program tells them apart: by vid, pid and port.
    const auto listed = [](const std::vector<UsbEndpoint>& list, const UsbEndpoint& endpoint) {
        const std::string key = endpoint.uniqueKey();
        return std::any_of(list.begin(), list.end(),
                           [&](const UsbEndpoint& other) { return other.uniqueKey() == key; });
    };
    // Whatever is plugged again is no longer gone.
    std::erase_if(_gone, [&](const UsbEndpoint& gone) { return listed(present, gone); });
    // Only the previous poll is searched, so an endpoint that stays away is not added again at
    // each call.
    for (const UsbEndpoint& before : _present) {
        if (!listed(present, before)) {
            UsbEndpoint gone = before;
            gone.status = kStatusDisconnected;
            _gone.push_back(std::move(gone));
        }
    }
    if (_gone.size() > kMaxGone) {
        // New entries are appended, so the oldest stand in front: with 66 gone, the first two are
        // dropped.
        _gone.erase(_gone.begin(), _gone.end() - static_cast<std::ptrdiff_t>(kMaxGone));
    }
    _present = present;

    std::vector<UsbEndpoint> list = present;
    list.insert(list.end(), _gone.begin(), _gone.end());
    return list;
}

void PresenceTracker::reset() {
    _present.clear();
    _gone.clear();
}

}  // namespace zelmor::usb_monitor
