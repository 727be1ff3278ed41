#include "core/helpers/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace zelmor {

std::string_view fileTypeName(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        default:
            return "not a file";
    }
}

int openRegularFile(const std::filesystem::path& path, int flags, std::string& reason,
                    std::uint64_t& size, mode_t mode) {
    return openRegularFileAt(AT_FDCWD, path.c_str(), flags, reason, size, mode);
}

int openRegularFileAt(int folder, const char* name, int flags, std::string& reason,
                      std::uint64_t& size, mode_t mode) {
    size = 0;
    int fd;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, and a device for
    // its carrier. It means nothing for a regular file.
    do {
        fd = ::openat(folder, name, flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file (" + std::string(fileTypeName(status.st_mode)) + ")";
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never return early for O_NONBLOCK, so a reader keeps it and saves
    // two calls per file, which a folder of thousands of logs feels; a writer drops it.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        const int statusFlags = ::fcntl(fd, F_GETFL);
        if (statusFlags >= 0) {
            ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);
        }
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return fd;
}

std::int64_t readFully(int fd, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& reason) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part",
                  static_cast<unsigned long long>(random()));
    // Built from the path's bytes as they are: a name that is not UTF-8 stays the same name.
    const std::filesystem::path part =
        path.parent_path() / ("." + path.filename().native() + suffix);
    int fd;
    do {
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        reason = std::strerror(error);
        errno = error;
        return false;
    }
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(part.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(part.c_str());
        reason = std::strerror(error);
        errno = error;
        return false;
    }
    return true;
}

}  // namespace zelmor
