/*
 * Opens a log and reads it front to back, keeping track of how far it has got and, once known, how
 * long the file is. Whether the length is known decides how readInto works: with it, reading goes
 * on until the buffer is full or the file ends; without it, a single short read supplies it.
 * readWholeLog builds on both, checking magic and length before it takes the body. readAt stands
 * apart and leaves the sequential position alone.
 */
#include "core/adapters/test_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/adapters/test_file_adapter.h"
#include "core/adapters/test_log_layout.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "core/helpers/regular_file.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

TestLogFile::TestLogFile(const std::filesystem::path& path)
    : TestLogFile(AT_FDCWD, path.c_str(), path.native()) {}

TestLogFile::TestLogFile(int folder, const char* name, std::string_view path, Origin origin)
    : _path(path) {
    if (path.empty()) {
        throw StateError("cannot open a test log: the path is empty");
    }
    std::string reason;
    if (origin == Origin::named) {
        std::uint64_t size = 0;
        _fd = openRegularFileAt(folder, name, O_RDONLY, reason, size);
        // A listed file leaves this empty, which switches readInto to its single-read path.
        _size = size;
    } else {
        // O_NONBLOCK as for a named file: should something else have taken the listed file's
        // place, reading it can fail but never wait.
        do {
            _fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        } while (_fd < 0 && errno == EINTR);
        if (_fd < 0) {
            reason = std::strerror(errno);
        }
    }
    if (_fd < 0) {
        throw StateError("cannot open test log " + std::string(_path) + ": " + reason);
    }
}

std::uint64_t TestLogFile::size() {
    // Asked at most once: the answer is kept, so growth after that does not show here.
    if (!_size) {
        struct stat status {};
        if (::fstat(_fd, &status) != 0) {
            fail("cannot read", errno);
        }
        if (!S_ISREG(status.st_mode)) {
            throw StateError("cannot open test log " + std::string(_path) +
                             ": not a regular file (" +
                             std::string(fileTypeName(status.st_mode)) + ")");
        }
        _size = static_cast<std::uint64_t>(status.st_size);
    }
    return *_size;
}

// The descriptor is open here, because a constructor that throws runs no destructor.
TestLogFile::~TestLogFile() {
    ::close(_fd);
}

void TestLogFile::fail(const char* what, int error) const {
    throw StateError(std::string(what) + " test log " + std::string(_path) + ": " +
                     std::strerror(error));
}

std::size_t TestLogFile::readInto(std::span<std::uint8_t> buffer) {
    std::int64_t read;
    if (_size) {
        read = readFully(_fd, buffer);
    } else {
        // One read: one that stops short has met the end, which a second would only confirm.
        do {
            read = ::read(_fd, buffer.data(), buffer.size());
        } while (read < 0 && errno == EINTR);
        if (read >= 0 && static_cast<std::size_t>(read) < buffer.size()) {
            // Needs the position from before this read: 700 bytes read at position 0 give a length
            // of 700. A read that fills the buffer exactly leaves the length unknown.
            _size = _position + static_cast<std::uint64_t>(read);
        }
    }
    if (read < 0) {
        fail("cannot read", errno);
    }
    _position += static_cast<std::uint64_t>(read);
    return static_cast<std::size_t>(read);
}

std::size_t TestLogFile::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t used = 0;
    while (used < buffer.size()) {
        // May return less than asked, so each round resumes `used` bytes further on.
        const ssize_t read = ::pread(_fd, buffer.data() + used, buffer.size() - used,
                                     static_cast<off_t>(offset + used));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            fail("cannot read", errno);
        }
        if (read == 0) {
            break;
        }
        used += static_cast<std::size_t>(read);
    }
    return used;
}

std::vector<std::uint8_t> TestLogFile::readWholeLog() {
    std::vector<std::uint8_t> bytes(TestLogLayout::kGeneralHeaderSize);
    const std::size_t head = readInto(bytes);
    // Only the bytes actually read are compared, as a file under 96 bytes leaves zeros behind
    // them.
    if (!KovuProtocolHelper::isKovuFile(std::span(bytes).first(head))) {
        throw NotATestLogError("not a test log: the file does not start with A5 4B 4F 56 55");
    }
    const auto tooLarge = [&](std::uint64_t size) {
        return FormatError("the log is " + std::to_string(size) +
                           " bytes long; no instrument records a test of more than " +
                           std::to_string(kMaxLogBytes) + " bytes (32 MiB)");
    };
    const std::uint64_t length = size();
    if (length > kMaxLogBytes) {
        throw tooLarge(length);
    }
    // The length is a hint only: a file that grows meanwhile is read to its end, up to the limit.
    bytes.resize(std::max<std::uint64_t>(length, head) + 1);
    // The spare byte tells whether the file has grown: a 1000-byte log fills 1000 of 1001 bytes
    // and the loop is skipped, while a full buffer means there may be more.
    std::size_t used = head + readInto(std::span(bytes).subspan(head));
    while (used == bytes.size() && used <= kMaxLogBytes) {
        // One byte past the limit is enough to prove a log too large, so the buffer is never sized
        // beyond that.
        bytes.resize(std::min<std::uint64_t>(bytes.size() * 2, kMaxLogBytes + 1));
        used += readInto(std::span(bytes).subspan(used));
    }
    if (used > kMaxLogBytes) {
        throw tooLarge(used);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace zelmor
