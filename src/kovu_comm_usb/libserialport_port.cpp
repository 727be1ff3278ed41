#include "kovu_comm_usb/libserialport_port.h"

#include <cerrno>

#include <libserialport.h>

namespace zelmor {
namespace {

constexpr std::size_t kReadChunk = 4096;

sp_parity parityOf(int code) {
    switch (code) {
        case 0:
            return SP_PARITY_NONE;
        case 1:
            return SP_PARITY_ODD;
        case 2:
            return SP_PARITY_EVEN;
        case 3:
            return SP_PARITY_MARK;
        case 4:
            return SP_PARITY_SPACE;
        default:
            throw SerialPortError("Invalid parity code " + std::to_string(code));
    }
}

void check(sp_return result) {
    if (result < 0) {
        // errno is cleared before every call, so what it holds now is the system's reason (also
        // behind SP_ERR_ARG for a port name that leads nowhere).
        const int code = errno;
        throw SerialPortError(LibserialportPort::lastErrorText(), code);
    }
}

}  // namespace

LibserialportPort::LibserialportPort(std::string name) : SerialPort(std::move(name)) {}

LibserialportPort::~LibserialportPort() {
    close();
}

std::string LibserialportPort::lastErrorText() {
    // Only SP_ERR_FAIL sets an OS error; after the others errno may be 0 and the message would
    // read "Success".
    const int code = errno;
    char* message = sp_last_error_message();
    std::string text = message != nullptr ? message : "";
    sp_free_error_message(message);
    if (code == 0 || text.empty()) {
        return "Unknown error";
    }
    return text;
}

void LibserialportPort::open() {
    if (_open) {
        return;
    }
    errno = 0;
    if (_port == nullptr) {
        check(sp_get_port_by_name(name().c_str(), &_port));
    }
    errno = 0;
    check(sp_open(_port, SP_MODE_READ_WRITE));
    _open = true;
    errno = 0;
    check(sp_new_event_set(&_events));
    check(sp_add_port_events(_events, _port,
                             static_cast<sp_event>(SP_EVENT_RX_READY | SP_EVENT_ERROR)));
}

void LibserialportPort::configure(const KovuUsbCommSettingsModel& settings) {
    if (!_open) {
        throw SerialPortError("Port is not open");
    }
    // Only the four line settings: flow control and the control lines stay as the port has them.
    sp_port_config* config = nullptr;
    errno = 0;
    check(sp_new_config(&config));
    struct ConfigGuard {
        sp_port_config* config;
        ~ConfigGuard() { sp_free_config(config); }
    } guard{config};
    check(sp_get_config(_port, config));
    check(sp_set_config_baudrate(config, settings.baudRate));
    check(sp_set_config_bits(config, settings.dataBits));
    check(sp_set_config_parity(config, parityOf(settings.parity)));
    check(sp_set_config_stopbits(config, settings.stopBits));
    check(sp_set_config(_port, config));
}

SerialReadResult LibserialportPort::read(std::chrono::milliseconds timeout) {
    SerialReadResult result;
    if (!_open) {
        result.status = SerialReadResult::Status::closed;
        result.error = "Port is not open";
        return result;
    }
    const auto started = std::chrono::steady_clock::now();
    errno = 0;
    const sp_return waited = sp_wait(_events, static_cast<unsigned>(timeout.count()));
    if (waited < 0) {
        result.status = SerialReadResult::Status::closed;
        result.error = lastErrorText();
        return result;
    }
    result.bytes.resize(kReadChunk);
    errno = 0;
    const sp_return count = sp_nonblocking_read(_port, result.bytes.data(), result.bytes.size());
    if (count < 0) {
        result.bytes.clear();
        result.status = SerialReadResult::Status::closed;
        result.error = lastErrorText();
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(count));
    if (count > 0) {
        result.status = SerialReadResult::Status::data;
        return result;
    }
    // sp_wait also returns at once when the line hangs up (a tty that was hung up reads as end of
    // file). A port that woke up early with nothing to read has gone, and waiting on it again
    // would spin.
    errno = 0;
    if (sp_input_waiting(_port) < 0) {
        result.status = SerialReadResult::Status::closed;
        result.error = lastErrorText();
        return result;
    }
    // The margin keeps a time-out that the system rounds down from reading as a hang-up.
    if (std::chrono::steady_clock::now() - started < timeout * 9 / 10) {
        result.status = SerialReadResult::Status::closed;
        result.error = "The port hung up";
        return result;
    }
    result.status = SerialReadResult::Status::timeout;
    return result;
}

std::size_t LibserialportPort::write(std::span<const std::uint8_t> bytes) {
    if (!_open) {
        throw SerialPortError("Port is not open");
    }
    errno = 0;
    const sp_return written = sp_nonblocking_write(_port, bytes.data(), bytes.size());
    check(written);
    return static_cast<std::size_t>(written);
}

void LibserialportPort::close() {
    if (_events != nullptr) {
        sp_free_event_set(_events);
        _events = nullptr;
    }
    if (_port != nullptr) {
        if (_open) {
            sp_close(_port);
            _open = false;
        }
        sp_free_port(_port);
        _port = nullptr;
    }
}

std::vector<std::string> LibserialportPort::listPorts() {
    sp_port** ports = nullptr;
    errno = 0;
    check(sp_list_ports(&ports));
    std::vector<std::string> names;
    for (sp_port** port = ports; *port != nullptr; ++port) {
        names.emplace_back(sp_get_port_name(*port));
    }
    sp_free_port_list(ports);
    return names;
}

}  // namespace zelmor
