/*
 * Answers a C interface from one process-wide state, which is created and seeded on first use.
 * Control functions set the device list and queue event answers; the two getters send them out as
 * malloc copies, which are remembered as live until free_string takes them back or a reset
 * releases them. Exports that touch the state lock its mutex first, so calls may come from several
 * threads. A text must not be used after free_string or a reset.
 */
#include "kovu_comm_usb/test_monitor_library.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// extern "C" keeps the names unmangled so they can be looked up by name at run time, and the
// default visibility keeps them exported even in a build that hides symbols.
#define TEST_MONITOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
    std::mutex mutex;
    // No value means that get_device_list answers NULL, which is distinct from the empty list
    // "[]".
    std::optional<std::string> deviceList = std::string("[]");
    std::deque<std::string> events;
    // Texts handed out and not yet given back; free_string releases only pointers found here.
    std::set<char*> live;
    TestMonitorStats stats{};
};

// A process that only loads the library (zelmor-cli) gets its first answers from the
// environment: TEST_MONITOR_DEVICE_LIST and TEST_MONITOR_EVENTS.
State& state() {
    static State single;
    // Runs once, on the first call of any export that uses the state, so later changes of the
    // environment have no effect. It must follow `single`, which it fills.
    static const bool seeded = [] {
        if (const char* list = std::getenv("TEST_MONITOR_DEVICE_LIST")) {
            single.deviceList = std::string(list);
        }
        if (const char* events = std::getenv("TEST_MONITOR_EVENTS")) {
            // The whole variable becomes one queued answer; it is not split.
            single.events.emplace_back(events);
        }
        return true;
    }();
    (void)seeded;
    return single;
}

// The caller must hold the mutex. The copy includes the closing zero, so "[]" takes three bytes.
char* handOut(State& s, const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    s.live.insert(copy);
    ++s.stats.handedOut;
    return copy;
}

}  // namespace

TEST_MONITOR_EXPORT void test_monitor_reset(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Releases what callers still hold, so texts obtained before a reset are dead afterwards.
    for (char* text : s.live) {
        std::free(text);
    }
    s.live.clear();
    s.deviceList = "[]";
    s.events.clear();
    s.stats = TestMonitorStats{};
}

TEST_MONITOR_EXPORT void test_monitor_set_device_list(const char* text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Null is tested first because a std::string must not be built from a null pointer.
    s.deviceList = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

TEST_MONITOR_EXPORT void test_monitor_push_events(const char* text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // `text` must not be null here; there is no null answer for events.
    s.events.emplace_back(text);
}

TEST_MONITOR_EXPORT TestMonitorStats test_monitor_stats(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.stats;
}

// ---- the monitor library's own exports ----

TEST_MONITOR_EXPORT void configure_logging(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.stats.loggingCalls;
    // Counts only while no start has been seen, and a reset begins that period anew.
    if (s.stats.startCalls == 0) {
        ++s.stats.loggingBeforeStart;
    }
}

TEST_MONITOR_EXPORT void start_device_monitoring(const char* first, const char* second) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.stats.startCalls;
    // The null tests come first so that the dereferences are valid; a null argument counts as
    // non-empty.
    if (first == nullptr || second == nullptr || *first != '\0' || *second != '\0') {
        ++s.stats.nonEmptyStarts;
    }
}

TEST_MONITOR_EXPORT char* get_device_list(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.stats.listCalls;
    // A NULL answer raises listCalls but not handedOut, so the balance of handedOut and freed
    // stays right.
    return s.deviceList ? handOut(s, *s.deviceList) : nullptr;
}

TEST_MONITOR_EXPORT char* get_device_events(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.stats.eventCalls;
    if (s.events.empty()) {
        return handOut(s, "[]");
    }
    // Moved out before pop_front destroys the element.
    std::string text = std::move(s.events.front());
    s.events.pop_front();
    return handOut(s, text);
}

TEST_MONITOR_EXPORT void free_string(char* text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.live.find(text);
    // A second free of the same text, or a null pointer, ends here: it is counted and not passed
    // to std::free.
    if (it == s.live.end()) {
        ++s.stats.foreignFrees;
        return;
    }
    s.live.erase(it);
    std::free(text);
    ++s.stats.freed;
}

TEST_MONITOR_EXPORT char* list_all_com_ports(void) {
    return nullptr;
}

TEST_MONITOR_EXPORT char* get_devices_by_vid_pid(const char*, const char*) {
    return nullptr;
}

#ifndef TEST_MONITOR_WITHOUT_CLOSE_COM_PORT
// Defining TEST_MONITOR_WITHOUT_CLOSE_COM_PORT builds a library in which this one symbol is
// absent.
TEST_MONITOR_EXPORT std::int32_t close_com_port(std::int32_t) {
    return 0;
}
#endif
