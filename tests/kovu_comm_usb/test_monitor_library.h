#pragma once

// A monitor library for the transport's tests: the eight exports of the real one, answering
// with texts that the test sets through the control functions below, and counting every text it
// hands out and gets back. The test executable links it and the program loads the same file at
// run time, so both see one state.

#ifdef __cplusplus
extern "C" {
#endif

struct TestMonitorStats {
    int handedOut;           // texts returned by get_device_list and get_device_events
    int freed;               // of those, given back to free_string
    int foreignFrees;        // free_string calls with a text it never handed out (or a second time)
    int listCalls;           // get_device_list calls
    int eventCalls;          // get_device_events calls
    int startCalls;          // start_device_monitoring calls
    int nonEmptyStarts;      // of those, with an argument that was not an empty text
    int loggingCalls;        // configure_logging calls
    int loggingBeforeStart;  // configure_logging calls made before any start_device_monitoring
};

// Forgets every text, queued event answer and count; the list answer becomes "[]".
void test_monitor_reset(void);
// What get_device_list answers from now on; NULL makes it answer NULL.
void test_monitor_set_device_list(const char* text);
// Queues one answer of get_device_events; with the queue empty it answers "[]".
void test_monitor_push_events(const char* text);
struct TestMonitorStats test_monitor_stats(void);

#ifdef __cplusplus
}
#endif
