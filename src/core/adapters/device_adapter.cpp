/*
 * Turns stored JSON maps into device records: a first read of each map yields the type that
 * selects the reader for the second. The list form deals with failures per record, while the
 * single form lets them reach its caller.
 */
#include "core/adapters/device_adapter.h"

#include <QLoggingCategory>

#include "kovu_exception/kovu_exception.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcDeviceAdapter, "zelmor.devices.adapter")

std::vector<DeviceModel> DeviceAdapter::getDevicesFromList(const std::vector<Json>& maps) {
    std::vector<DeviceModel> devices;
    devices.reserve(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        try {
            // A throw comes before the append, so with a bad second map of three the result holds
            // the first and third.
            devices.push_back(getDeviceFromMap(maps[i]));
        } catch (...) {
            qCWarning(lcDeviceAdapter) << "Stored device" << i << "skipped";
            KovuException::handleCurrent();
        }
    }
    return devices;
}

DeviceModel DeviceAdapter::getDeviceFromMap(const Json& map) {
    if (!map.is_object()) throw TypeError("a stored device is not a JSON object");
    const DeviceTypeEnum type = DeviceModel::fromJson(map).type;
    return deviceFromJsonOfType(type, map);
}

}  // namespace zelmor
