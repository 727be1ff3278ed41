#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/models/test_microohmmeter_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The microohmmeter section of a test log: a 32-byte info header with the run's settings, then
// 12-byte samples to the end of the file.
class MicroohmmeterTestAdapter {
public:
    static constexpr std::size_t kEntrySize = 12;

    // Fills the record from the info header (the bytes from file offset 96). The current-option
    // rules need the instrument model, taken from the record's device. Nothing of the record
    // changes when the header is short or holds an unknown byte.
    static void processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                           TestMicroohmmeterModel& test);
    static TestMicroohmmeterModel& processTestData(std::span<const std::uint8_t> file,
                                                   TestMicroohmmeterModel& test);
    // Replaces the samples with one per whole entry of `bytes` and rebuilds the display lists.
    static void processTestRawEntries(std::span<const std::uint8_t> bytes,
                                      TestMicroohmmeterModel& test);
    // The recorded time (seconds into the run) of one whole entry.
    static std::int64_t entryTime(std::span<const std::uint8_t> entry);

    // Bytes 0 → micro, 1 → milli, 2 → one; the instrument uses any other value for kilo.
    static UnitScaleEnum resistanceScaleFromByte(std::uint8_t byte);

    // The sheet of an export: one row per sample with its unscaled resistance and current.
    static void exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
};

}  // namespace zelmor
