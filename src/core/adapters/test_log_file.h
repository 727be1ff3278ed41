#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zelmor {

// A test log on disk, opened for reading. Only regular files are opened (a FIFO or a device on a
// drive would block the reader for good), and a log is read head first: a file that does not
// start with the log magic is refused after its first bytes, and a body larger than any
// instrument can record is refused before it is read. Open and read failures are StateErrors
// naming the file; a file that is not a log a NotATestLogError, one that is too large a
// FormatError.
class TestLogFile {
public:
    // The largest log we read: the whole memory of the largest instrument (32 MiB), which a
    // single test can never exceed. A million megohmmeter samples take 14 MB.
    static constexpr std::uint64_t kMaxLogBytes = 32ULL * 1024 * 1024;

    // How the reader came to the file. One it was told of is checked to be a regular file when
    // it is opened. One its folder listed as a regular file is not asked again: its length is
    // learnt from a read that stops short (a regular file's read stops short only at its end),
    // or asked only when a reader needs it. Over a folder of thousands of logs, most of them
    // shorter than their first read, that is one call less per log.
    enum class Origin { named, listed };

    explicit TestLogFile(const std::filesystem::path& path);
    // The log `name` in the open folder `folder` (AT_FDCWD: the working folder); `path` names
    // it in messages.
    TestLogFile(int folder, const char* name, std::string_view path,
                Origin origin = Origin::named);
    ~TestLogFile();
    TestLogFile(const TestLogFile&) = delete;
    TestLogFile& operator=(const TestLogFile&) = delete;

    // Reads the next bytes until `buffer` is full or the file ends; returns the count read.
    std::size_t readInto(std::span<std::uint8_t> buffer);

    // Reads from `offset` until `buffer` is full or the file ends, without moving on; returns
    // the count read.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    // The length the file had when it was opened; for a listed file, where its end was met, or
    // else its length now (a file found not to be regular then is a StateError).
    std::uint64_t size();
    // The length if it is known without asking the system.
    std::optional<std::uint64_t> knownSize() const { return _size; }
    std::string_view path() const { return _path; }

    // The whole log from its start: the magic is checked on the first bytes, then the length
    // against kMaxLogBytes, then the rest is read. Call on a freshly opened file.
    std::vector<std::uint8_t> readWholeLog();

private:
    [[noreturn]] void fail(const char* what, int error) const;

    std::string_view _path;  // for messages only; outlives this object
    int _fd = -1;
    std::optional<std::uint64_t> _size;
    std::uint64_t _position = 0;  // of the next readInto
};

}  // namespace zelmor
