// The eight C functions of a monitor library over its backend (monitor_backend.h). Nothing may
// leave them as an exception: a failure answers "[]".

#include <cstdlib>
#include <mutex>
#include <string>

#include "usb_monitor/c_text.h"
#include "usb_monitor/endpoint_tracker.h"
#include "usb_monitor/kovu_comm_usb_lib.h"
#include "usb_monitor/monitor_backend.h"

namespace {

using namespace zelmor::usb_monitor;

struct Monitor {
    std::mutex mutex;
    MonitorLog log{backend::kLibraryName};
    EventTracker events;
};

Monitor& monitor() {
    static Monitor instance;
    return instance;
}

// Runs `answer(monitor)` under the lock and hands its text to the caller.
template <typename Answer>
char* answerUnderLock(Answer&& answer) noexcept {
    return jsonTextOrEmptyArray([&] {
        Monitor& m = monitor();
        const std::lock_guard lock(m.mutex);
        return answer(m);
    });
}

}  // namespace

extern "C" {

void start_device_monitoring(const char* /*first*/, const char* /*second*/) {
    try {
        Monitor& m = monitor();
        const std::lock_guard lock(m.mutex);
        m.events.reset();
        backend::reset();
        m.log.line("monitoring started");
    } catch (...) {
        // Locking failed: the memories stay as they were.
    }
}

char* get_device_events(void) {
    return answerUnderLock([](Monitor& m) {
        const std::vector<UsbEndpoint> events = m.events.update(backend::endpointsNow(m.log));
        for (const UsbEndpoint& event : events) {
            m.log.line(event.status + " " + event.comPort + " " + event.hardwareId);
        }
        return eventListJson(events);
    });
}

char* get_device_list(void) {
    return answerUnderLock([](Monitor& m) {
        return endpointListJson(backend::deviceList(backend::endpointsNow(m.log)));
    });
}

void free_string(char* text) {
    std::free(text);
}

void configure_logging(void) {
    try {
        Monitor& m = monitor();
        const std::lock_guard lock(m.mutex);
        m.log.configureFromEnvironment();
    } catch (...) {
        // Logging stays as it was.
    }
}

char* list_all_com_ports(void) {
    return answerUnderLock(
        [](Monitor& m) { return portListJson(backend::plugged(backend::endpointsNow(m.log))); });
}

char* get_devices_by_vid_pid(const char* vid, const char* pid) {
    return answerUnderLock([vid, pid](Monitor& m) {
        return endpointListJson(filterByVidPid(backend::plugged(backend::endpointsNow(m.log)),
                                               vid != nullptr ? vid : "",
                                               pid != nullptr ? pid : ""));
    });
}

int32_t close_com_port(int32_t /*port*/) {
    return 0;
}

}  // extern "C"
