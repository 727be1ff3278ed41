#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "domain/enums/device_model_version_enum.h"

namespace zelmor {

// Times here are the instruments' wall clock: local time counted in seconds from 1970-01-01 as
// if it were UTC, as the logs and status packets carry it.

// A calibration certificate: its number and the day it expires (00:00 of that day).
struct CalibrationCertificate {
    std::string id;
    std::int64_t expiresAt = 0;
};

// The certificate an instrument holds at `start` when it expires `daysToExpiry` days after
// that day (a negative number: expired that many days ago). Its number depends on the serial
// number and the year it was issued only.
CalibrationCertificate currentCertificate(const std::string& serialNumber, std::int64_t start,
                                          int daysToExpiry);

// What a simulated instrument's drive holds: a few years of a technician's work with it.
struct SimulatedDrive {
    DeviceModelVersionEnum model{};
    std::string serialNumber;
    // Major, minor and patch, as the status reports them.
    std::array<std::uint8_t, 3> firmware{};
    // Varies dates and readings; the same seed tells the same story.
    std::uint64_t seed = 1;
    // The run's start. The years of history before it are fixed by the seed and the start's
    // year; the tests recorded "today" end a quarter of an hour before it.
    std::int64_t start = 0;
    // The certificate the instrument holds now, which the tests of today carry.
    CalibrationCertificate certificate;
    // How many of the newest tests are on the drive; none: the whole story. More than the
    // story holds adds routine tests of the same assets spread over the years of history.
    std::optional<int> count;
};

// Writes the drive's test logs as "<index>.LOG", numbered 1 upward from the oldest, and returns
// how many it wrote. Named assets are tested again year after year, each log carries the
// calibration certificate valid when it was recorded, and the same arguments give the same
// bytes. Every file is read back through the program's own log reader before it counts; a log
// the reader refuses raises std::runtime_error.
int writeSimulatedLogs(const std::filesystem::path& folder, const SimulatedDrive& drive);

}  // namespace zelmor
