#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/models/test_ttr_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The TTR section of a test log: a 32-byte info header with the nameplate and options, then the
// results at fixed file offsets 128–156.
class TtrTestAdapter {
public:
    static constexpr std::size_t kResultsEnd = 157;  // one past the continuity flag

    static void processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes, TestTtrModel& test);
    // Fails without touching the record when the file ends before the last result.
    static TestTtrModel& processTestData(std::span<const std::uint8_t> file, TestTtrModel& test);

    // The sheet of an export: one row per test.
    static void exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
};

}  // namespace zelmor
