#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "domain/enums/device_model_version_enum.h"

namespace zelmor {

// Test logs as an instrument of the given model leaves them on its drive: "<index>.LOG" for
// indices 1 to `count`, each with settings, results and sample curves of the model's kind, the
// instrument's serial number and a test date `count - index` days before `now` (seconds of the
// wall clock). Every file is read back through the program's own log reader before it counts;
// a log the reader refuses raises std::runtime_error.
void writeSimulatedLogs(const std::filesystem::path& drive, DeviceModelVersionEnum model,
                        const std::string& serialNumber, int count, std::int64_t now);

}  // namespace zelmor
