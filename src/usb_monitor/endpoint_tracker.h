#pragma once

// What the monitor libraries remember between two polls.

#include <cstddef>
#include <vector>

#include "usb_monitor/usb_endpoint.h"

namespace zelmor::usb_monitor {

// The plug events between the list of the previous call and the current one.
class EventTracker {
public:
    // The events since the previous call (see endpointEvents); the first call after a reset
    // compares with an empty list, so every endpoint present then is reported.
    std::vector<UsbEndpoint> update(const std::vector<UsbEndpoint>& current);
    void reset() { _previous.clear(); }

private:
    std::vector<UsbEndpoint> _previous;
};

// The endpoint list that the program polls: what is plugged now, and what was seen plugged
// before and has gone since, as "disconnected", until it comes back. Without the second part the
// program would never learn from the list that an instrument was pulled: it keeps an endpoint
// that is no longer listed at its last status.
class PresenceTracker {
public:
    // At most this many gone endpoints are remembered; the longest gone is forgotten first.
    static constexpr std::size_t kMaxGone = 64;

    // `present`: the endpoints plugged now, status "discovered". Returns them, then the gone
    // ones (each as last seen, status "disconnected") in the order they went away.
    std::vector<UsbEndpoint> update(const std::vector<UsbEndpoint>& present);
    void reset();

private:
    std::vector<UsbEndpoint> _present;
    std::vector<UsbEndpoint> _gone;
};

}  // namespace zelmor::usb_monitor
