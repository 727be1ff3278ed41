/*
 * Decodes a ground meter log into its record and lays such records out as sheet rows.
 * processTestData checks the length of the whole file first, then has the header method set type,
 * frequency and distance, and fills the results itself from fixed offsets. Both steps write into
 * the record the caller passes, and the loaded flag is set after them. Export works from the
 * records alone and needs no log bytes.
 */
#include "core/adapters/ground_meter_test_adapter.h"

#include "core/adapters/test_log_layout.h"
#include "core/adapters/test_sheet_export.h"
#include "core/helpers/byte_reader.h"
#include "domain/enums/unit_scale_enum.h"
#include "domain/format/date_time_extension.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

void GroundMeterTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                        TestGroundMeterModel& test) {
    // `bytes` already starts at the header, so the reads below count from there: with the header
    // at file offset 96, index 1 is byte 97 of the file.
    const ByteReader info(bytes, kInfoHeaderOffset, "the ground meter info header needs");
    info.require(kInfoHeaderSize);

    // Either lookup can refuse an unknown byte, so both finish in locals before the first
    // assignment to the record.
    const TestTypeEnum type = decodeTestType(DeviceTypeEnum::groundMeter, info.u8(0));
    const auto frequency =
        decodeOption<GroundMeterFrequencyEnum>(info, 1, "ground meter frequency");

    test.type = type;
    test.frequency = frequency;
    test.distance = info.u8(2);
}

TestGroundMeterModel& GroundMeterTestAdapter::processTestData(std::span<const std::uint8_t> file,
                                                              TestGroundMeterModel& test) {
    const ByteReader results(file, 0, "the ground meter results need");
    // One check covers every read below: the last result takes bytes 152 to 155, and the header
    // slice ends where the first result starts, at 128.
    results.require(kResultsEnd);
    processInfoHeaderFromBytes(file.subspan(kInfoHeaderOffset, kInfoHeaderSize), test);

    // Logged in ohms; the record and every text of it are in kilo-ohms.
    const auto kilo = [&](std::size_t offset) {
        // A logged 1500 becomes 1.5 in the record.
        return convertScale(results.f32(offset), UnitScaleEnum::one, UnitScaleEnum::kilo);
    };
    test.resistance270Hz = kilo(128);
    test.resistance570Hz = kilo(132);
    test.resistance870Hz = kilo(136);
    test.resistance1170Hz = kilo(140);
    test.resistance1470Hz = kilo(144);
    test.resistanceAverage = kilo(148);
    test.resistivity = kilo(152);
    test.hasLoadComplete = true;
    return test;
}

namespace {

using Test = TestGroundMeterModel;

// Each title sits with the function that fills its cell, so a column moves as one piece; the count
// 11 has to change with the entries.
constexpr XlsxLayout<Test, 11> kSheetLayout{{
    {"Ensaio", [](XlsxRow& row, const Test& t) { row.text(t.name); }},
    {"Hora e data",
     [](XlsxRow& row, const Test& t) { row.text(DateTimeExtension::getDateTime(t.createdAt)); }},
    {"Medição", [](XlsxRow& row, const Test& t) { row.text(enumDisplay(t.type)); }},
    {"Rmédia (kΩ)", [](XlsxRow& row, const Test& t) { row.text(t.getRResultForTestType()); }},
    {"Distância (m)",
     [](XlsxRow& row, const Test& t) { row.number(static_cast<double>(t.distance)); }},
    {"Frequência (hz)", [](XlsxRow& row, const Test& t) { row.text(enumDisplay(t.frequency)); }},
    {"270hz (kΩ)", [](XlsxRow& row, const Test& t) { row.number(t.resistance270Hz); }},
    {"570hz (kΩ)", [](XlsxRow& row, const Test& t) { row.number(t.resistance570Hz); }},
    {"870hz (kΩ)", [](XlsxRow& row, const Test& t) { row.number(t.resistance870Hz); }},
    {"1170hz (kΩ)", [](XlsxRow& row, const Test& t) { row.number(t.resistance1170Hz); }},
    {"1470hz (kΩ)", [](XlsxRow& row, const Test& t) { row.number(t.resistance1470Hz); }},
}};

}  // namespace

void GroundMeterTestAdapter::exportToXls(const std::vector<TestPtr>& tests,
                                         XlsxSheetWriter& sheet) {
    writeTestSheet<Test>(tests, sheet, kSheetLayout);
}

}  // namespace zelmor
