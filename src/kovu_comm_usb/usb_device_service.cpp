/*
 * Builds the command payloads for an instrument and hands them to the USB transport. Each command
 * puts its command byte first, chooses a handler for the outcome and goes through _sendCommand(),
 * which frames the payload and addresses it to the device's endpoint. No state is kept between
 * calls: the payload comes from the arguments alone. A missing endpoint throws at once, while the
 * result of the write arrives through the handler.
 */
#include "kovu_comm_usb/usb_device_service.h"

#include "core/helpers/app_helper.h"
#include "core/helpers/byte_conversion.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

constexpr std::size_t kConfigPayloadSize = 17;

// Payloads hold one byte per int, so each converted byte is widened as it is appended.
void appendLittleEndian(std::vector<int>& payload, std::int64_t value, int width) {
    for (const std::uint8_t byte : ByteConversion::getByteListFromInt(value, width)) {
        payload.push_back(byte);
    }
}

}  // namespace

std::vector<int> UsbDeviceService::configPayload(const DeviceModel& device) {
    // A device without a system record sends the default settings of DeviceSystemModel.
    const DeviceSystemModel system = device.system.value_or(DeviceSystemModel{});
    // The order of these four entries is the wire order: command, language, inactivity time,
    // temperature unit. The inactivity time has one byte, so values from 0 to 255 go out as they
    // are. Kinds without a temperature unit send 0 in its place.
    std::vector<int> payload{
        kConfigCommand,
        // A language byte the program could not read goes back as the instrument sent it.
        device.unknownLanguageCode ? int(*device.unknownLanguageCode) : enumCode(system.language),
        static_cast<int>(system.inactivityTime & 0xFF),
        UsbDeviceAdapter::hasTemperatureUnit(device.type) ? enumCode(system.temperatureUnit) : 0,
    };
    // Pads the four entries with 13 zeros, since the configuration payload has a fixed size of 17
    // with the command byte included.
    payload.resize(kConfigPayloadSize, 0);
    return payload;
}

std::vector<int> UsbDeviceService::deleteTestPayload(const TestModel& test) {
    std::vector<int> payload{kDeleteTestCommand};
    // The index is cut to its low 32 bits to fit the four-byte field, which makes the whole
    // payload five bytes long.
    appendLittleEndian(payload, test.index & 0xFFFFFFFF, 4);
    return payload;
}

std::vector<int> UsbDeviceService::clockPayload(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    // The local date and time are relabelled as UTC, not converted. At 14:30 in a UTC-3 zone the
    // real UTC time is 17:30, but the milliseconds sent stand for 14:30.
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    std::vector<int> payload{kSetClockCommand};
    appendLittleEndian(payload, wallClock.toMSecsSinceEpoch(), 8);
    return payload;
}

std::string UsbDeviceService::deviceLabel(const DeviceModel& device) {
    const std::string model(enumRow(device.modelVersion).display);
    return device.serialNumber.empty() ? model : model + " " + device.serialNumber;
}

namespace {

// A handler that shows `failure` when the command did not go out.
UsbDeviceService::SentHandler showFailure(std::string failure) {
    // The handler owns its text because it may run after the command that created it has returned.
    return [failure = std::move(failure)](bool sent) {
        if (!sent)
            AppHelper::displayAlertError(failure);
    };
}

}  // namespace

void UsbDeviceService::updateConfig(const DeviceModel& device) {
    _sendCommand(device, configPayload(device),
                 showFailure("Não foi possível enviar as configurações ao dispositivo " +
                             deviceLabel(device)),
                 KovuCommUsb::instance());
}

void UsbDeviceService::deleteTest(const DeviceModel& device, const TestModel& test,
                                  SentHandler onSent) {
    // A caller's handler replaces the default notice entirely, so that caller has to report a
    // failure itself.
    if (!onSent) {
        onSent = showFailure("Ensaio " + test.name + " não foi excluído do dispositivo");
    }
    _sendCommand(device, deleteTestPayload(test), std::move(onSent), KovuCommUsb::instance());
}

void UsbDeviceService::updateDeviceTime(const DeviceModel& device) {
    updateDeviceTime(device, KovuCommUsb::instance());
}

void UsbDeviceService::updateDeviceTime(const DeviceModel& device, KovuCommUsb& usb) {
    _sendCommand(
        device, clockPayload(QDateTime::currentDateTime()),
        showFailure("Não foi possível acertar o relógio do dispositivo " + deviceLabel(device)),
        usb);
}

void UsbDeviceService::_sendCommand(const DeviceModel& device, std::span<const int> payload,
                                    SentHandler onSent, KovuCommUsb& usb) {
    if (!device.usb) {
        throw StateError("device " + device.serialNumber +
                         " has no USB endpoint to send a command to");
    }
    KovuCommUsb::SendHandler done;
    // An empty handler is not wrapped, because calling an empty std::function throws. In that case
    // the transport receives an empty handler too.
    if (onSent) {
        done = [onSent = std::move(onSent)](const KovuUsbSendOutcome& outcome) {
            onSent(outcome.delivered);
        };
    }
    usb.send(KovuUsbSerialDataModel{*device.usb, KovuProtocolHelper::buildUsbPacket(payload)},
             std::move(done));
}

}  // namespace zelmor
