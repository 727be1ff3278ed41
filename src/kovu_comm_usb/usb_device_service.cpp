#include "kovu_comm_usb/usb_device_service.h"

#include "core/helpers/byte_conversion.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

constexpr std::size_t kConfigPayloadSize = 17;

void appendLittleEndian(std::vector<int>& payload, std::int64_t value, int width) {
    for (const std::uint8_t byte : ByteConversion::getByteListFromInt(value, width)) {
        payload.push_back(byte);
    }
}

}  // namespace

std::vector<int> UsbDeviceService::configPayload(const DeviceModel& device) {
    const DeviceSystemModel system = device.system.value_or(DeviceSystemModel{});
    std::vector<int> payload{
        kConfigCommand,
        enumCode(system.language),
        static_cast<int>(system.inactivityTime & 0xFF),
        UsbDeviceAdapter::hasTemperatureUnit(device.type) ? enumCode(system.temperatureUnit) : 0,
    };
    payload.resize(kConfigPayloadSize, 0);
    return payload;
}

std::vector<int> UsbDeviceService::deleteTestPayload(const TestModel& test) {
    std::vector<int> payload{kDeleteTestCommand};
    appendLittleEndian(payload, test.index & 0xFFFFFFFF, 4);
    return payload;
}

std::vector<int> UsbDeviceService::clockPayload(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    std::vector<int> payload{kSetClockCommand};
    appendLittleEndian(payload, wallClock.toMSecsSinceEpoch(), 8);
    return payload;
}

void UsbDeviceService::updateConfig(const DeviceModel& device) {
    _sendCommand(device, configPayload(device));
}

void UsbDeviceService::deleteTest(const DeviceModel& device, TestModel& test) {
    _sendCommand(device, deleteTestPayload(test));
    test.pathDevice.clear();
}

void UsbDeviceService::updateDeviceTime(const DeviceModel& device) {
    _sendCommand(device, clockPayload(QDateTime::currentDateTime()));
}

void UsbDeviceService::_sendCommand(const DeviceModel& device, std::span<const int> payload) {
    if (!device.usb) {
        throw StateError("device " + device.serialNumber +
                         " has no USB endpoint to send a command to");
    }
    KovuCommUsb::instance().send(
        KovuUsbSerialDataModel{*device.usb, KovuProtocolHelper::buildUsbPacket(payload)});
}

}  // namespace zelmor
