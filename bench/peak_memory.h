#pragma once

// Memory figures of the running benchmark, read from /proc/self/status.

#include <malloc.h>

#include <fstream>
#include <string>

namespace zelmor::bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
inline long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

// Peak resident memory from here on, less what is resident now: writing "5" to clear_refs
// starts a new high-water mark at the current size. Free heap is handed back first, so that
// memory the measured code takes shows up even where an earlier run left room in the heap.
class ExtraPeakMemory {
public:
    ExtraPeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        _start = statusKiB("VmRSS:");
    }
    double mebibytes() const { return static_cast<double>(statusKiB("VmHWM:") - _start) / 1024.0; }

private:
    long _start = 0;
};

}  // namespace zelmor::bench
