/*
 * Drives a serial device or pseudo-terminal through a non-blocking file descriptor and termios.
 * The descriptor is the state the methods share: open() sets it, close() resets it to -1, and the
 * other calls refuse to work while it is negative. configure() needs an open port because it edits
 * the attributes of the live descriptor. read() reports every outcome in its result, whereas
 * open(), configure() and write() throw SerialPortError.
 */
#include "kovu_comm_usb/posix_serial_port.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zelmor {
namespace {

constexpr std::size_t kReadChunk = 4096;

// Code 0 gets its own text because strerror(0) would describe a success inside an error message.
std::string errorText(int code) {
    return code != 0 ? std::string(std::strerror(code)) : std::string("Unknown error");
}

// termios takes speed constants rather than plain numbers, so a rate without a case here throws
// instead of falling back to a nearby one.
speed_t speedOf(int baudRate) {
    switch (baudRate) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            throw SerialPortError("Unsupported baud rate " + std::to_string(baudRate));
    }
}

tcflag_t dataBitsOf(int bits) {
    switch (bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        case 8:
            return CS8;
        default:
            throw SerialPortError("Unsupported data bits " + std::to_string(bits));
    }
}

}  // namespace

PosixSerialPort::PosixSerialPort(std::string name) : SerialPort(std::move(name)) {}

PosixSerialPort::~PosixSerialPort() {
    close();
}

// O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_CLOEXEC keeps
// the descriptor out of programs started later. Calling open() on an open port changes nothing.
void PosixSerialPort::open() {
    if (_fd >= 0) {
        return;
    }
    // Non-blocking, so that write() never waits for a full output buffer; reads wait in poll().
    const int fd = ::open(name().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // errno is saved first because building the message may overwrite it. The code travels
        // with the exception so that accessDenied() can recognise EACCES and EPERM.
        const int code = errno;
        throw SerialPortError(errorText(code), code);
    }
    _fd = fd;
}

void PosixSerialPort::configure(const KovuUsbCommSettingsModel& settings) {
    if (_fd < 0) {
        throw SerialPortError("Port is not open");
    }
    // All edits happen in this local copy. An unsupported setting throws before tcsetattr(), so
    // the port keeps its previous attributes.
    termios tio{};
    if (tcgetattr(_fd, &tio) != 0) {
        throw SerialPortError(errorText(errno));
    }
    const tcflag_t keptControl = tio.c_cflag & CRTSCTS;
    // Raw mode stops echo, line editing and byte translation, which would corrupt binary packets.
    // It also sets eight data bits and no parity, so the requested format has to be applied after
    // it.
    cfmakeraw(&tio);
    const speed_t speed = speedOf(settings.baudRate);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // The old format bits must go before the new ones are OR-ed in: CSIZE is a multi-bit field,
    // and CS7 added to a leftover CS8 would still read as CS8. CRTSCTS is cleared here too and
    // comes back through keptControl.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= dataBitsOf(settings.dataBits) | CREAD | CLOCAL | keptControl;
    // The codes mean 0 none, 1 odd, 2 even, 3 mark and 4 space. CMSPAR makes the parity bit
    // constant, and PARODD then selects mark over space.
    switch (settings.parity) {
        case 0:
            break;
        case 1:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            tio.c_cflag |= PARENB;
            break;
        case 3:
            tio.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 4:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            throw SerialPortError("Invalid parity code " + std::to_string(settings.parity));
    }
    if (settings.stopBits == 2) {
        tio.c_cflag |= CSTOPB;
    } else if (settings.stopBits != 1) {
        throw SerialPortError("Unsupported stop bits " + std::to_string(settings.stopBits));
    }
    // With both at zero, read() on the descriptor does not wait for a minimum count or a timer;
    // poll() does the waiting.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(_fd, TCSANOW, &tio) != 0) {
        throw SerialPortError(errorText(errno));
    }
}

SerialReadResult PosixSerialPort::read(std::chrono::milliseconds timeout) {
    SerialReadResult result;
    // Clearing the bytes matters after the buffer has been enlarged, since its zero filler would
    // otherwise leave with the result.
    auto closed = [&result](std::string error) {
        result.bytes.clear();
        result.status = SerialReadResult::Status::closed;
        result.error = std::move(error);
        return result;
    };
    if (_fd < 0) {
        return closed("Port is not open");
    }
    pollfd pfd{_fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
    if (ready < 0) {
        // A signal cut the wait short. The result still has its initial timeout status, so the
        // caller can simply read again.
        if (errno == EINTR) {
            return result;
        }
        return closed(errorText(errno));
    }
    if (ready == 0) {
        return result;
    }
    // poll() reports an invalid descriptor as a ready event, not as a failed call, so it needs its
    // own check.
    if ((pfd.revents & POLLNVAL) != 0) {
        return closed("Port is not open");
    }
    // Bytes that arrived before a hang-up are still delivered; the hang-up shows on the next read.
    result.bytes.resize(kReadChunk);
    const ssize_t count = ::read(_fd, result.bytes.data(), result.bytes.size());
    if (count > 0) {
        result.bytes.resize(static_cast<std::size_t>(count));
        result.status = SerialReadResult::Status::data;
        return result;
    }
    if (count == 0) {
        return closed("The port hung up");
    }
    if (errno == EAGAIN || errno == EINTR) {
        // poll() said readable but nothing was there: only a hang-up keeps doing that.
        if ((pfd.revents & (POLLHUP | POLLERR)) != 0) {
            return closed("The port hung up");
        }
        // Drops the 4096 filler bytes, so that a time-out carries no data.
        result.bytes.clear();
        return result;
    }
    return closed(errorText(errno));
}

std::size_t PosixSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (_fd < 0) {
        throw SerialPortError("Port is not open");
    }
    const ssize_t written = ::write(_fd, bytes.data(), bytes.size());
    if (written < 0) {
        // A full output buffer is not a failure: 0 tells the caller to offer the same bytes again
        // later. A positive count may also be smaller than the span, which leaves the rest to the
        // caller.
        if (errno == EAGAIN) {
            return 0;
        }
        throw SerialPortError(errorText(errno));
    }
    return static_cast<std::size_t>(written);
}

void PosixSerialPort::close() {
    if (_fd >= 0) {
        ::close(_fd);
        // Resetting the descriptor makes a second close() harmless, including the destructor's,
        // and prevents closing a number the system has since given to another file.
        _fd = -1;
    }
}

}  // namespace zelmor
