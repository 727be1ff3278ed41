#pragma once

// The floors our benchmarks compare against: plain system calls on the same bytes.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelmor::bench {

// open() + read() of a whole file of `size` bytes into a new buffer, the least any reader pays.
inline std::vector<std::uint8_t> readWholeFile(const char* path, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return bytes;
}

}  // namespace zelmor::bench
