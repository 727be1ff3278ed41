#include "core/storage/box_file_dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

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
    while (reader.next(frame)) {
        ++dump.frames;
        if (frame.value) {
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
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    dump.entries.reserve(order.size());
    for (auto& [offset, key] : order) {
        auto node = live.extract(key);
        dump.entries.emplace_back(std::move(node.key()), std::move(node.mapped().value));
    }
    return dump;
}

BoxFileDump BoxFileDump::fromFile(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw StorageError("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    int error = ::fstat(fd, &status) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(status.st_mode)) {
        error = EINVAL;
    }
    if (error == 0) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0) {
                break;  // the file shrank while we read it: take what is there
            }
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (error != 0) {
        throw StorageError("cannot read " + path.string() + ": " +
                           (error == EINVAL ? "not a regular file" : std::strerror(error)));
    }
    try {
        return fromBytes(bytes);
    } catch (const FormatError& undecodable) {
        throw FormatError(path.string() + ": " + undecodable.what());
    }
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
    return json;
}

}  // namespace zelmor
