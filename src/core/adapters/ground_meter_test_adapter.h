#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/models/test_ground_meter_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The ground meter section of a test log: a 32-byte info header with the frequency and electrode
// distance, then seven results at fixed file offsets 128–155, logged in ohms.
class GroundMeterTestAdapter {
public:
    static constexpr std::size_t kResultsEnd = 156;  // one past the resistivity

    static void processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                           TestGroundMeterModel& test);
    // Fails without touching the record when the file ends before the last result.
    static TestGroundMeterModel& processTestData(std::span<const std::uint8_t> file,
                                                 TestGroundMeterModel& test);

    // The sheet of an export: one row per test.
    static void exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
};

}  // namespace zelmor
