#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/box.h"
#include "core/storage/box_value.h"

namespace zelmor {

// What a box file holds, read without opening the box: no lock is taken and nothing is cut or
// written, so a file can be looked at while the program has it open or before it repairs it.
// The frames are read by the same rules as at open (box_frame.h).
struct BoxFileDump {
    // The live entries, in the order of the file positions of their latest frames.
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    // Frames taken, deletions and superseded frames included.
    std::size_t frames = 0;
    // Intact frames that cannot be decoded; opening the box skips them the same way.
    std::vector<BoxSkippedFrame> skipped;
    // Where the first frame that cannot be taken starts; equal to fileBytes for an intact file.
    std::uint64_t validBytes = 0;
    std::uint64_t fileBytes = 0;
    // Why reading stopped before the end of the file; empty for an intact file.
    std::string stopReason;

    static BoxFileDump fromBytes(std::span<const std::uint8_t> file);
    // A StorageError when the file cannot be read.
    static BoxFileDump fromFile(const std::filesystem::path& path);

    // {"entries": [{"key": K, "value": V}, ...], "frames": N, "validBytes": B, "fileBytes": F},
    // keys and values in their JSON forms (box_value.h), and "skipped": [{"offset", "length",
    // "reason"}, ...] when frames were skipped.
    Json toJson() const;
};

}  // namespace zelmor
