#include "kovu_comm_usb/pty_pair.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zelmor::testing {

PtyPair::PtyPair() {
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&_master, &slave, name, &raw, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    _slaveName = name;
    // The program opens the slave itself; keeping this descriptor would keep the line up after
    // the master side goes.
    ::close(slave);
}

PtyPair::~PtyPair() {
    closeMaster();
}

void PtyPair::writeToProgram(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(_master, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw std::runtime_error(std::string("write to pty master: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(written);
    }
}

std::vector<std::uint8_t> PtyPair::readFromProgram(std::size_t count,
                                                   std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd pfd{_master, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        std::uint8_t buffer[256];
        const ssize_t got = ::read(_master, buffer, sizeof buffer);
        if (got <= 0) {
            // While nobody has the slave open the master reads as hung up (EIO) at once; the
            // program may be about to open it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

void PtyPair::closeMaster() {
    if (_master >= 0) {
        ::close(_master);
        _master = -1;
    }
}

}  // namespace zelmor::testing
