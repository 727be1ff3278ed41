#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/models/test_milliohmmeter_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The milliohmmeter section of a test log: a 32-byte info header of which only the test-type
// byte is used, then the resistance (milliohms) and current at fixed file offsets 128–135.
class MilliohmmeterTestAdapter {
public:
    static constexpr std::size_t kResultsEnd = 136;  // one past the current

    static void processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                           TestMilliohmmeterModel& test);
    // Fails without touching the record when the file ends before the last result.
    static TestMilliohmmeterModel& processTestData(std::span<const std::uint8_t> file,
                                                   TestMilliohmmeterModel& test);

    // The sheet of an export: one row per test.
    static void exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
};

}  // namespace zelmor
