#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QMetaType>

#include "domain/models/device_model.h"

namespace zelmor {

// Bytes to or from one USB endpoint: a framed command to send, or a chunk as it was read.
struct KovuUsbSerialDataModel {
    KovuUsbDeviceModel device;
    std::vector<std::uint8_t> data;
};

// What became of bytes handed to the transport: written whole to an open port, or not (the
// port was not open, broke, or took only part of them), with the reason.
struct KovuUsbSendOutcome {
    bool delivered = false;
    std::string error;
};

// Selects endpoints by vendor and product identifier; no filter is defined, so every endpoint
// passes.
struct KovuUsbDeviceFilterModel {
    std::string vid;
    std::string pid;
};

// The serial line of every instrument.
struct KovuUsbCommSettingsModel {
    int baudRate = 115200;
    int parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int dataBits = 8;
    int stopBits = 1;
    int pollingInterval = 2500;  // ms between two polls of the monitor library
    std::vector<KovuUsbDeviceFilterModel> filters;
};

}  // namespace zelmor

Q_DECLARE_METATYPE(zelmor::KovuUsbDeviceModel)
Q_DECLARE_METATYPE(zelmor::KovuUsbSerialDataModel)
Q_DECLARE_METATYPE(zelmor::KovuUsbConnectionEventModel)
