/*
 * Decodes a megohmmeter log into its record and writes the samples of such records as sheet rows.
 * processTestData goes through the file in order: a length check, the info header with settings
 * and final indices, then the samples. Handing the samples to the record also derives the scaled
 * voltage, resistance and current series. Export depends on that step, because it takes those
 * three columns from the series and only the time from the raw samples, and it compares the
 * lengths before writing a test.
 */
#include "core/adapters/megohmmeter_test_adapter.h"

#include <vector>

#include "core/adapters/test_log_layout.h"
#include "core/adapters/test_sheet_export.h"
#include "core/helpers/byte_reader.h"
#include "domain/helpers/date_time_helper.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

void MegohmmeterTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                        TestMegohmmeterModel& test) {
    // The span passed in begins at the header, so index 0 is the test-type byte and not the start
    // of the file. The size check here covers all the fixed reads that follow.
    const ByteReader info(bytes, kInfoHeaderOffset, "the megohmmeter info header needs");
    info.require(kMegohmmeterInfoHeaderSize);

    const TestTypeEnum type = decodeTestType(DeviceTypeEnum::megohmmeter, info.u8(0));

    // Starting from the settings the record already holds keeps any field the header does not set.
    // This is a copy, so the record is not touched while decoding can still fail.
    TestMegohmmeterSettingsModel settings = test.settings.value_or(TestMegohmmeterSettingsModel{});
    settings.isCapacitanceMeasureEnabled = info.flag(1);
    settings.isDDMeasureEnabled = info.flag(2);
    // Integers are read by offset and width, here bytes 3 to 6, which is why the next flag sits at
    // 8 and byte 7 is not read.
    settings.voltageMax = info.integer(3, 4);
    settings.isResistanceMinimum = info.flag(8);
    settings.resistance = info.integer(9, 4);
    // The instrument stores the temperature flag in the first byte of the temperature itself;
    // both readings are kept as the instrument wrote them.
    settings.isMaterialTemperatureEnabled = info.flag(14);
    settings.materialTemperature = info.f32(14);
    settings.polarizationIndexRatioA = info.u8(19);
    settings.polarizationIndexRatioB = info.u8(20);
    settings.dielectricAbsorptionRatioA = info.u8(21);
    // Byte 22 is also the low byte of the duration below.
    settings.dielectricAbsorptionRatioB = info.u8(22);
    settings.stepVoltage = info.integer(24, 4);
    settings.stepTime = info.integer(28, 2);

    // From here on the record itself changes. The type lookup, which can refuse its byte, is
    // already done, and the header size has been checked, so the record is not left half filled by
    // a bad header.
    test.type = type;
    test.duration = info.integer(22, 2);
    test.settings = settings;
    test.polarizationIndex = info.f32(30);
    test.dielectricAbsorptionRatio = info.f32(34);
    test.capacitance = info.f32(38);
    test.dielectricDischarge = info.f32(42);
    test.insulationResistance20O = info.f32(46);
    test.insulationResistance20S = info.f32(50);
    test.insulationResistance40O = info.f32(54);
    test.insulationResistance40S = info.f32(58);
    test.svt = info.f32(62);
}

TestMegohmmeterModel& MegohmmeterTestAdapter::processTestData(std::span<const std::uint8_t> file,
                                                              TestMegohmmeterModel& test) {
    const ByteReader whole(file, 0, "the megohmmeter info header needs");
    // Both slices below need this check, since taking a subspan that starts past the end of a span
    // is undefined. A file that ends exactly at the data offset passes and gives an empty sample
    // list.
    whole.require(kMegohmmeterDataOffset);
    processInfoHeaderFromBytes(file.subspan(kInfoHeaderOffset, kMegohmmeterInfoHeaderSize), test);
    processTestRawEntries(file.subspan(kMegohmmeterDataOffset), test);
    // Set last, so a call that throws in either step does not mark the record as loaded.
    test.hasLoadComplete = true;
    return test;
}

std::int64_t MegohmmeterTestAdapter::entryTime(std::span<const std::uint8_t> entry) {
    // Reads the same two bytes as the sample loop does for its time field, without building a
    // sample. The two places have to change together if the entry layout does.
    return ByteReader(entry, 0, "a megohmmeter sample needs").integer(12, 2);
}

// Integer division gives the number of whole entries: 30 bytes hold two entries of 14, and the
// last 2 bytes are left unread. Every slice in the loop is therefore a full entry, and input
// shorter than one entry replaces the samples with an empty list.
void MegohmmeterTestAdapter::processTestRawEntries(std::span<const std::uint8_t> bytes,
                                                   TestMegohmmeterModel& test) {
    // The header's totalEntries is informational; the file length is what sizes the list.
    const std::size_t count = bytes.size() / kEntrySize;
    std::vector<TestMegohmmeterDataModel> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ByteReader entry(bytes.subspan(i * kEntrySize, kEntrySize), 0,
                               "a megohmmeter sample needs");
        TestMegohmmeterDataModel& sample = samples.emplace_back();
        sample.resistance = entry.f32(0);
        sample.current = entry.f32(4);
        sample.voltage = entry.f32(8);
        sample.time = entry.integer(12, 2);
    }
    // The list is complete before it is handed over, so the series are derived from all samples at
    // once.
    test.setSamples(std::move(samples));
}

namespace {

// A row of the sheet: one sample of a test.
struct SampleRow {
    // Held by reference, so a row must not outlive its test; the export builds each one just for
    // the call that adds it.
    const TestMegohmmeterModel& test;
    // Counts from zero, as it also indexes the samples and series; the sheet shows it plus one, so
    // index 0 is printed as 1.
    std::size_t index;

    // Needs the samples to be present and the index to be below their count; neither is checked
    // here.
    std::int64_t time() const { return (*test.data)[index].time; }
};

// The final indices repeat on every sample row of their test.
constexpr XlsxLayout<SampleRow, 14> kSheetLayout{{
    {"Ensaio", [](XlsxRow& row, const SampleRow& s) { row.text(s.test.name); }},
    {"Index",
     [](XlsxRow& row, const SampleRow& s) { row.number(static_cast<double>(s.index + 1)); }},
    {"Tempo", [](XlsxRow& row,
                 const SampleRow& s) { row.text(DateTimeHelper::getStringHourFromInt(s.time())); }},
    {"Tensão (kV)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.voltageValues()[s.index]); }},
    {"Resistência (kΩ)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.resistanceValues()[s.index]); }},
    {"Corrente (mA)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.currentValues()[s.index]); }},
    {"Índice de polarização (P.I)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.polarizationIndex); }},
    {"Índice de absorção dialética (D.A.I)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.dielectricAbsorptionRatio); }},
    {"Dieletric Discharge (D.D)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.dielectricDischarge); }},
    {"Capacitância", [](XlsxRow& row, const SampleRow& s) { row.number(s.test.capacitance); }},
    {"RK20-O",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.insulationResistance20O); }},
    {"RK20-S",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.insulationResistance20S); }},
    {"RK40-O",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.insulationResistance40O); }},
    {"RK40-S",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.test.insulationResistance40S); }},
}};

// The sheet takes the series the reader scaled; a record whose samples were given without them
// is a programming error, refused rather than written with rows out of step.
void requireScaled(const TestMegohmmeterModel& test) {
    const std::size_t samples = test.data->size();
    const DerivedSeries& series = *test.series;
    // The scaled columns are looked up by sample position, so all three lengths must match. With 3
    // samples and 2 voltages, the third row would have no voltage to read.
    if (series.voltage.size() != samples || series.resistance.size() != samples ||
        series.current.size() != samples) {
        throw StateError("the samples of test " + test.name + " have no scaled series");
    }
}

}  // namespace

void MegohmmeterTestAdapter::exportToXls(const std::vector<TestPtr>& tests,
                                         XlsxSheetWriter& sheet) {
    writeTestSheet<TestMegohmmeterModel>(tests, sheet, kSheetLayout,
                                         [](const TestMegohmmeterModel& test, const auto& addRow) {
                                             // Checked before the loop, so a refused test has not
                                             // added any of its own rows. A test with no samples
                                             // and empty series passes and adds none.
                                             requireScaled(test);
                                             for (std::size_t i = 0; i < test.data->size(); ++i) {
                                                 addRow(SampleRow{test, i});
                                             }
                                         });
}

}  // namespace zelmor
