#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/models/test_megohmmeter_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The megohmmeter section of a test log: an 80-byte info header with the run's settings and
// final indices, then 14-byte samples to the end of the file.
class MegohmmeterTestAdapter {
public:
    static constexpr std::size_t kEntrySize = 14;

    // Fills the record from the info header (the bytes from file offset 96). Nothing of the
    // record changes when the header is short or holds an unknown test-type byte.
    static void processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                           TestMegohmmeterModel& test);
    // Decodes the whole file's info header and samples, then marks the record loaded.
    static TestMegohmmeterModel& processTestData(std::span<const std::uint8_t> file,
                                                 TestMegohmmeterModel& test);
    // Replaces the samples with one per whole entry of `bytes` (a trailing piece shorter than an
    // entry is ignored) and derives their scaled series.
    static void processTestRawEntries(std::span<const std::uint8_t> bytes,
                                      TestMegohmmeterModel& test);
    // The recorded time (seconds into the run) of one whole entry.
    static std::int64_t entryTime(std::span<const std::uint8_t> entry);

    // The sheet of an export: one row per sample, tests in list order, from the scaled series
    // the reader made.
    static void exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
};

}  // namespace zelmor
