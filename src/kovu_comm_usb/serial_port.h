#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kovu_comm_usb/kovu_usb_messages.h"

namespace zelmor {

// A failure of a serial port operation; what() is the port library's or the system's text.
class SerialPortError : public std::runtime_error {
public:
    // `systemError`: the errno value behind the failure, 0 when the failure is not the system's.
    explicit SerialPortError(const std::string& what, int systemError = 0)
        : std::runtime_error(what), _systemError(systemError) {}

    int systemError() const { return _systemError; }
    // The port is there but this user may not open it: on Debian and Ubuntu a USB serial port
    // belongs to the group dialout, which a new user is not in.
    bool accessDenied() const { return _systemError == EACCES || _systemError == EPERM; }

private:
    int _systemError = 0;
};

// What one wait for input gave.
struct SerialReadResult {
    enum class Status {
        data,     // `bytes` holds every byte that was available
        timeout,  // nothing arrived within the time-out; the port is fine
        closed,   // the port broke or went away (cable pulled, other end hung up); `error` says why
    };
    Status status = Status::timeout;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// One serial port of an instrument, as the connection manager uses it: open, configure, wait for
// input, write without blocking, close. Not thread-safe in general; the one exception the
// connection manager relies on is a reader thread in read() while the manager's thread calls
// write(). close() only after the reader has stopped.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    const std::string& name() const { return _name; }

    // Opens the port for reading and writing; throws SerialPortError with the error text.
    virtual void open() = 0;
    // Applies baud rate, data bits, parity and stop bits; flow control and the modem lines stay
    // as the port has them. Throws SerialPortError.
    virtual void configure(const KovuUsbCommSettingsModel& settings) = 0;
    // Waits up to `timeout` for input and returns every byte available then.
    virtual SerialReadResult read(std::chrono::milliseconds timeout) = 0;
    // Writes what the port takes now without waiting; returns the count written. Throws
    // SerialPortError.
    virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
    // Closes and releases the port; safe to call more than once.
    virtual void close() = 0;

protected:
    explicit SerialPort(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

enum class SerialBackend {
    libserialport,  // real instruments
    posix,          // plain termios: pseudo-terminals of the simulator and the tests
};

// The backend named by `choice` ("posix" or "libserialport"); when empty, by the environment
// variable ZELMOR_SERIAL_BACKEND; else libserialport. Throws std::invalid_argument for any other
// name, so that a typo does not silently select the wrong backend.
SerialBackend serialBackendFrom(std::string_view choice);
std::string_view serialBackendName(SerialBackend backend);

std::unique_ptr<SerialPort> makeSerialPort(SerialBackend backend, std::string name);

}  // namespace zelmor
