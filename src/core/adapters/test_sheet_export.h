#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "domain/models/test_model.h"
#include "export/xlsx_columns.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

// The test at `position` (from 0) of an exported list as the record kind of the sheet. A missing
// test or one of another kind is an ArgumentError.
template <typename Record>
const Record& sheetRecord(const TestPtr& test, std::size_t position) {
    const std::string which = "test " + std::to_string(position + 1) + " of the export";
    if (!test) {
        throw ArgumentError(which + " is missing");
    }
    const auto* record = dynamic_cast<const Record*>(test.get());
    if (record == nullptr) {
        throw ArgumentError(which + " (" + test->name + ") is a " +
                            std::string(enumName(test->kind())) +
                            " test and does not fit this sheet's columns");
    }
    return *record;
}

// A sheet of tests of one kind: the header row of `layout`, then, test after test in list
// order, one row for each source that `sources(record, addRow)` hands to `addRow` (the test itself,
// or each of its samples).
template <typename Record, typename Source, std::size_t N, typename Sources>
void writeTestSheet(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet,
                    const XlsxLayout<Source, N>& layout, Sources sources) {
    XlsxRow row;
    appendXlsxHeader(sheet, row, layout);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        sources(sheetRecord<Record>(tests[i], i),
                [&](const Source& source) { appendXlsxRow(sheet, row, layout, source); });
    }
}

// A sheet with one row per test.
template <typename Record, std::size_t N>
void writeTestSheet(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet,
                    const XlsxLayout<Record, N>& layout) {
    XlsxRow row;
    appendXlsxHeader(sheet, row, layout);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        appendXlsxRow(sheet, row, layout, sheetRecord<Record>(tests[i], i));
    }
}

}  // namespace zelmor
