#pragma once

// What the crash writer (box_test_helper append) puts for each sequence number, shared with the
// test that checks the box after killing it. Three frames in four rewrite one of sixteen keys, so
// the box compacts often and kills land in compactions too; every fourth frame adds a key of its
// own, which must never be lost. Values vary in length up to a few hundred bytes.

#include <cstdint>
#include <string>

namespace zelmor::crash_plan {

inline constexpr const char* kBoxName = "crash";

inline std::string keyOf(std::uint64_t sequence) {
    if (sequence % 4 == 0) {
        return "u" + std::to_string(sequence);
    }
    return "c" + std::to_string(sequence % 16);
}

inline std::string valueOf(std::uint64_t sequence) {
    const std::string head = "v" + std::to_string(sequence) + ":";
    return head + std::string((sequence * 7919) % 400, static_cast<char>('a' + sequence % 26));
}

}  // namespace zelmor::crash_plan
