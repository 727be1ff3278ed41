/*
 * Selects the serial port implementation: a textual choice becomes a backend value, which then
 * decides the class that makeSerialPort() constructs.
 */
#include "kovu_comm_usb/serial_port.h"

#include <cstdlib>

#include "kovu_comm_usb/libserialport_port.h"
#include "kovu_comm_usb/posix_serial_port.h"

namespace zelmor {

SerialBackend serialBackendFrom(std::string_view choice) {
    std::string name(choice);
    if (name.empty()) {
        // The environment is read only for an empty choice, so an explicit "posix" wins over a
        // variable set to "libserialport". An unset or empty variable ends in the libserialport
        // default below.
        if (const char* env = std::getenv("ZELMOR_SERIAL_BACKEND"); env != nullptr) {
            name = env;
        }
    }
    if (name.empty() || name == "libserialport") {
        return SerialBackend::libserialport;
    }
    if (name == "posix") {
        return SerialBackend::posix;
    }
    throw std::invalid_argument("Unknown serial backend '" + name +
                                "'; supported: libserialport, posix");
}

std::string_view serialBackendName(SerialBackend backend) {
    return backend == SerialBackend::posix ? "posix" : "libserialport";
}

std::unique_ptr<SerialPort> makeSerialPort(SerialBackend backend, std::string name) {
    if (backend == SerialBackend::posix) {
        return std::make_unique<PosixSerialPort>(std::move(name));
    }
    return std::make_unique<LibserialportPort>(std::move(name));
}

}  // namespace zelmor
