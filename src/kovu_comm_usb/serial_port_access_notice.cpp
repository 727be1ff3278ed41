#include "kovu_comm_usb/serial_port_access_notice.h"

#include "core/helpers/app_helper.h"

namespace zelmor {

bool SerialPortAccessNotice::handle(const KovuCommConnectionFailedResult& failure) {
    if (!failure.accessDenied) {
        return false;
    }
    // The hardware id carries the instrument's USB serial number, so it names the instrument
    // whichever port it comes back on; a monitor that gives none leaves the port's key.
    const KovuUsbDeviceModel& device = failure.device;
    const std::string instrument =
        device.hardwareId.empty() ? device.uniqueKey() : device.hardwareId;
    if (!_told.insert(instrument).second) {
        return false;
    }
    AppHelper::displayAlertError(kText);
    return true;
}

}  // namespace zelmor
