#pragma once

#include <string>
#include <vector>

#include "kovu_comm_usb/serial_port.h"

struct sp_port;
struct sp_event_set;

namespace zelmor {

// A serial port through libserialport: the backend for real instruments. libserialport cannot
// open pseudo-terminals (it looks the port up in sysfs and sets modem lines), so the simulator
// and the tests use PosixSerialPort.
class LibserialportPort : public SerialPort {
public:
    explicit LibserialportPort(std::string name);
    ~LibserialportPort() override;

    void open() override;
    void configure(const KovuUsbCommSettingsModel& settings) override;
    SerialReadResult read(std::chrono::milliseconds timeout) override;
    std::size_t write(std::span<const std::uint8_t> bytes) override;
    void close() override;

    // The names of the serial ports libserialport finds on this machine. Throws SerialPortError.
    static std::vector<std::string> listPorts();
    // libserialport's text for the failure of the call that just returned, "Unknown error" when
    // it has none (it would otherwise say "Success" for a failure without an errno).
    static std::string lastErrorText();

private:
    sp_port* _port = nullptr;
    sp_event_set* _events = nullptr;
    bool _open = false;
};

}  // namespace zelmor
