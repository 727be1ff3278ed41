/*
 * Replays the frames of a box file into the table they add up to and renders the result as JSON.
 * Bytes loaded by fromFile go to fromBytes, which pulls frames from a BoxFrameReader until it
 * stops, letting later frames replace or delete what earlier ones set. Frames that cannot be
 * decoded are recorded and passed over, while a broken length or checksum ends the replay.
 */
#include "core/storage/box_file_dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "core/helpers/regular_file.h"
#include "core/storage/box.h"
#include "core/storage/box_frame.h"

namespace zelmor {

BoxFileDump BoxFileDump::fromBytes(std::span<const std::uint8_t> file) {
    struct Latest {
        std::uint64_t offset;
        BoxValue value;
    };
    std::unordered_map<BoxKey, Latest, BoxKeyHash> live;
    BoxFileDump dump;
    BoxFrameReader reader(file);
    BoxFrame frame;
    for (;;) {
        // Taken before next(), because a frame that fails to decode throws after the reader has
        // already moved past it. The difference of the two positions is then that frame's length,
        // and continuing cannot meet the same frame again.
        const std::uint64_t offset = reader.position();
        try {
            if (!reader.next(frame)) {
                break;
            }
        } catch (const FormatError& error) {
            dump.skipped.push_back(BoxSkippedFrame{
                offset, static_cast<std::uint32_t>(reader.position() - offset), error.what()});
            continue;
        }
        ++dump.frames;
        if (frame.value) {
            // The offset is replaced along with the value, so a rewritten key moves back in the
            // order: a at 0, b at 20, a again at 40 lists b first.
            live.insert_or_assign(std::move(frame.key),
                                  Latest{frame.offset, std::move(*frame.value)});
        } else {
            live.erase(frame.key);
        }
    }
    dump.validBytes = reader.position();
    dump.fileBytes = file.size();
    dump.stopReason = reader.stopReason();

    std::vector<std::pair<std::uint64_t, BoxKey>> order;
    order.reserve(live.size());
    for (const auto& [key, latest] : live) {
        order.emplace_back(latest.offset, key);
    }
    // The hash table has no useful order. Frame offsets are distinct, so sorting by them gives one
    // definite result.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    dump.entries.reserve(order.size());
    for (auto& [offset, key] : order) {
        // Keys inside a map are const; taking the node out lets both key and value be moved
        // instead of copied.
        auto node = live.extract(key);
        dump.entries.emplace_back(std::move(node.key()), std::move(node.mapped().value));
    }
    return dump;
}

BoxFileDump BoxFileDump::fromFile(const std::filesystem::path& path) {
    std::string reason;
    std::uint64_t size = 0;
    const int fd = openRegularFile(path, O_RDONLY, reason, size);
    if (fd < 0) {
        throw StorageError("cannot read " + path.string() + ": " + reason);
    }
    std::vector<std::uint8_t> bytes;
    int error = 0;
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (size > Box::kMaxFileBytes) {
        reason = "the file is " + std::to_string(size) + " bytes long, more than a box may hold (" +
                 std::to_string(Box::kMaxFileBytes) + " bytes)";
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        const std::int64_t read = readFully(fd, bytes);
        if (read < 0) {
            error = errno;
            reason = std::strerror(error);
        } else {
            bytes.resize(static_cast<std::size_t>(read));  // the file shrank: take what is there
        }
    }
    ::close(fd);
    // Failures above only set the reason, so the descriptor is closed before the throw.
    if (!reason.empty()) {
        throw StorageError("cannot read " + path.string() + ": " + reason);
    }
    return fromBytes(bytes);
}

Json BoxFileDump::toJson() const {
    Json list = Json::array();
    for (const auto& [key, value] : entries) {
        Json entry = Json::object();
        entry["key"] = boxKeyToJson(key);
        entry["value"] = boxValueToJson(value);
        list.push_back(std::move(entry));
    }
    Json json = Json::object();
    json["entries"] = std::move(list);
    json["frames"] = frames;
    json["validBytes"] = validBytes;
    json["fileBytes"] = fileBytes;
    if (!skipped.empty()) {
        // This array hides the member of the same name, whose count was stored above.
        Json frames = Json::array();
        for (const BoxSkippedFrame& frame : skipped) {
            frames.push_back(
                Json{{"offset", frame.offset}, {"length", frame.length}, {"reason", frame.reason}});
        }
        json["skipped"] = std::move(frames);
    }
    return json;
}

}  // namespace zelmor
