/*
 * Turns the bytes of a milliohmmeter log into its record and writes such records out as a
 * three-column sheet. processTestData checks the length of the whole file before it hands the info
 * header slice to processInfoHeaderFromBytes, then reads the two floats that follow that header.
 * Both decoders write into the caller's record and keep no state.
 */
#include "core/adapters/milliohmmeter_test_adapter.h"

#include "core/adapters/test_log_layout.h"
#include "core/adapters/test_sheet_export.h"
#include "core/helpers/byte_reader.h"
#include "domain/enums/unit_scale_enum.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

void MilliohmmeterTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                          TestMilliohmmeterModel& test) {
    const ByteReader info(bytes, kInfoHeaderOffset, "the milliohmmeter info header needs");
    info.require(kInfoHeaderSize);
    test.type = decodeTestType(DeviceTypeEnum::milliohmmeter, info.u8(0));
}

TestMilliohmmeterModel& MilliohmmeterTestAdapter::processTestData(
    std::span<const std::uint8_t> file, TestMilliohmmeterModel& test) {
    const ByteReader results(file, 0, "the milliohmmeter results need");
    // Must come before the subspan below, which is undefined on a file shorter than 96 bytes.
    results.require(kResultsEnd);
    processInfoHeaderFromBytes(file.subspan(kInfoHeaderOffset, kInfoHeaderSize), test);

    // Stored in ohms, as the sheet heading says: a logged 2.5 becomes 0.0025.
    test.resistance = convertScale(results.f32(128), UnitScaleEnum::milli, UnitScaleEnum::one);
    test.current = results.f32(132);
    test.hasLoadComplete = true;
    return test;
}

namespace {

constexpr XlsxLayout<TestMilliohmmeterModel, 3> kSheetLayout{{
    {"Ensaio", [](XlsxRow& row, const TestMilliohmmeterModel& t) { row.text(t.name); }},
    {"Resistência (Ω)",
     [](XlsxRow& row, const TestMilliohmmeterModel& t) { row.number(t.resistance); }},
    {"Corrente (A)", [](XlsxRow& row, const TestMilliohmmeterModel& t) { row.number(t.current); }},
}};

}  // namespace

void MilliohmmeterTestAdapter::exportToXls(const std::vector<TestPtr>& tests,
                                           XlsxSheetWriter& sheet) {
    writeTestSheet<TestMilliohmmeterModel>(tests, sheet, kSheetLayout);
}

}  // namespace zelmor
