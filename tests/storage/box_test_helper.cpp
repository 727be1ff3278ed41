// A second process for the storage tests: another running copy of the program that holds a box
// open, or a writer that the crash test kills at random moments.
//
//   box_test_helper hold DIR NAME     opens the box, prints "open", keeps it open until its
//                                     standard input ends
//   box_test_helper append DIR FIRST  opens the crash box and puts the frames of crash_plan.h
//                                     from sequence number FIRST on, printing each number once
//                                     its put has returned, until it is killed

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/storage/box.h"
#include "storage/crash_plan.h"

namespace {

// One write() per line, so a kill never leaves half a number in the pipe.
void printLine(const std::string& text) {
    const std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) {
            std::_Exit(3);
        }
        done += static_cast<std::size_t>(n);
    }
}

int hold(const std::string& folder, const std::string& name) {
    const auto box = zelmor::Box::open(folder, name);
    printLine("open");
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

int append(const std::string& folder, std::uint64_t first) {
    const auto box = zelmor::Box::open(folder, zelmor::crash_plan::kBoxName);
    for (std::uint64_t sequence = first;; ++sequence) {
        box->put(zelmor::crash_plan::keyOf(sequence), zelmor::crash_plan::valueOf(sequence));
        printLine(std::to_string(sequence));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "hold" && argc == 4) {
            return hold(argv[2], argv[3]);
        }
        if (mode == "append" && argc == 4) {
            return append(argv[2], std::strtoull(argv[3], nullptr, 10));
        }
        std::fprintf(stderr, "usage: box_test_helper hold DIR NAME | append DIR FIRST\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "box_test_helper: %s\n", error.what());
        return 1;
    }
}
