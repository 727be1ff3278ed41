#pragma once

#include <vector>

#include "domain/models/device_model.h"

namespace zelmor {

class DeviceAdapter {
public:
    // The records that convert, in order. A map that does not convert is skipped: its failure
    // is classified (and so published on the failure stream) but not shown, and the rest load.
    static std::vector<DeviceModel> getDevicesFromList(const std::vector<Json>& maps);
    // The map read once to learn its kind, then again with the reader of that kind.
    static DeviceModel getDeviceFromMap(const Json& map);
};

}  // namespace zelmor
