#pragma once

#include <string>

#include "kovu_comm_usb/serial_port.h"

namespace zelmor {

// A serial port through plain termios: the backend for pseudo-terminals (the instrument
// simulator and the tests), which libserialport cannot open. Selected explicitly, never guessed.
class PosixSerialPort : public SerialPort {
public:
    explicit PosixSerialPort(std::string name);
    ~PosixSerialPort() override;

    void open() override;
    void configure(const KovuUsbCommSettingsModel& settings) override;
    SerialReadResult read(std::chrono::milliseconds timeout) override;
    std::size_t write(std::span<const std::uint8_t> bytes) override;
    void close() override;

private:
    int _fd = -1;
};

}  // namespace zelmor
