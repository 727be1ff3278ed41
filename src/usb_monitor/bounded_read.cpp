#include "usb_monitor/bounded_read.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmor::usb_monitor {

std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           bool* truncated) {
    if (truncated != nullptr) {
        *truncated = false;
    }
    // Only regular files are opened at all: a fifo or a device node standing where an attribute
    // should be would block the poll or act on the device.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    // Checked again on what was opened: the name may have been replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Grown as the bytes arrive: the bound of the mount table is far above its usual size.
    std::string text;
    char buffer[16384];
    // One byte past the bound tells whether anything was cut off.
    while (text.size() <= maxBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, std::min(static_cast<std::size_t>(got), maxBytes + 1 - text.size()));
    }
    ::close(fd);
    if (text.size() > maxBytes) {
        text.resize(maxBytes);
        if (truncated != nullptr) {
            *truncated = true;
        }
    }
    return text;
}

}  // namespace zelmor::usb_monitor
