#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

    explicit TestLogFile(const std::filesystem::path& path);
    // The log `name` in the open folder `folder` (AT_FDCWD: the working folder); `path` names
    // it in messages.
    TestLogFile(int folder, const char* name, std::string_view path);
    ~TestLogFile();
    TestLogFile(const TestLogFile&) = delete;
    TestLogFile& operator=(const TestLogFile&) = delete;

    // Reads the next bytes until `buffer` is full or the file ends; returns the count read.
    std::size_t readInto(std::span<std::uint8_t> buffer);

    // Reads from `offset` until `buffer` is full or the file ends, without moving on; returns
    // the count read.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    // The length the file had when it was opened.
    std::uint64_t size() const { return _size; }
    std::string_view path() const { return _path; }

    // The whole log from its start: the magic is checked on the first bytes, then the length
    // against kMaxLogBytes, then the rest is read. Call on a freshly opened file.
    std::vector<std::uint8_t> readWholeLog();

private:
    [[noreturn]] void fail(const char* what, int error) const;

    std::string_view _path;  // for messages only; outlives this object
    int _fd = -1;
    std::uint64_t _size = 0;
};

}  // namespace zelmor
