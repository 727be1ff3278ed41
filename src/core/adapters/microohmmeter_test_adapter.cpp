/*
 * Decodes a microohmmeter log into its record and writes the samples of such records as sheet
 * rows. processTestData checks that the file reaches the sample area, then fills type, duration
 * and settings from the info header, then replaces the samples. The header step also settles the
 * injected current, which depends on the flag byte, the record's device and the test type, so the
 * device has to be attached to the record beforehand. Samples are converted to base units on
 * reading, and export uses those values without the display scale.
 */
#include "core/adapters/microohmmeter_test_adapter.h"

#include <vector>

#include "core/adapters/test_log_layout.h"
#include "core/adapters/test_sheet_export.h"
#include "core/helpers/byte_reader.h"
#include "domain/enums/unit_scale_enum.h"
#include "domain/helpers/date_time_helper.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

UnitScaleEnum MicroohmmeterTestAdapter::resistanceScaleFromByte(std::uint8_t byte) {
    switch (byte) {
        case 0:
            return UnitScaleEnum::micro;
        case 1:
            return UnitScaleEnum::milli;
        case 2:
            return UnitScaleEnum::one;
        // Values such as 3 and 255 both end here, so this byte, unlike the option bytes, cannot
        // make the header fail.
        default:
            return UnitScaleEnum::kilo;
    }
}

void MicroohmmeterTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                          TestMicroohmmeterModel& test) {
    using Current = MicroohmmeterCurrentOptionEnum;
    const ByteReader info(bytes, kInfoHeaderOffset, "the microohmmeter info header needs");
    info.require(kInfoHeaderSize);

    const TestTypeEnum type = decodeTestType(DeviceTypeEnum::microohmmeter, info.u8(0));

    // Works on a copy of the record's present settings, or on defaults when it has none. Fields
    // the header does not set survive, and a refused byte below leaves the record unchanged.
    TestMicroohmmeterSettingsModel settings =
        test.settings.value_or(TestMicroohmmeterSettingsModel{});
    settings.isAbove100A = info.flag(1);
    // Both current bytes are decoded even when a rule below replaces them, so an unknown value is
    // refused in those runs too.
    settings.current = decodeOption<Current>(info, 2, "microohmmeter current option");
    settings.currentLimit = decodeOption<Current>(info, 3, "microohmmeter current option");
    // 100 A and 200 A share one byte; the above-100-A flag and the model tell them apart, and
    // lightning-protection (SPDA) runs always inject 1.2 A whatever the bytes say.
    if (settings.isAbove100A) {
        // A record without a device counts as not being this model, so with the flag set it gets
        // 200 A for both current and limit.
        const bool isMarlo100 = test.device && test.device->modelVersion ==
                                                   DeviceModelVersionEnum::microohmmeterMarlo100;
        settings.current = settings.currentLimit =
            isMarlo100 ? Current::oneHundredAmpere : Current::twoHundredAmpere;
    }
    // Has to come after the above-100-A rule, because the later assignment wins: an SPDA run with
    // that flag set ends at 1.2 A, while isAbove100A itself stays true.
    if (type == TestTypeEnum::microhmmeterSPDA) {
        settings.current = settings.currentLimit = Current::onePointTwoAmpere;
    }
    settings.isMaterialCharacteristicEnabled = info.flag(4);
    settings.materialType = decodeOption<MaterialTypeEnum>(info, 5, "microohmmeter material");
    settings.materialCoefficient = info.f32(6);
    settings.materialTemperature = info.f32(10);
    settings.ambientTemperature = info.f32(14);
    // Logged in micro-ohms and kept in ohms: 2500000 becomes 2.5. The value fills bytes 18 to 21,
    // and byte 22 is not read.
    settings.resistanceMax = convertScale(info.f32(18), UnitScaleEnum::micro, UnitScaleEnum::one);
    settings.isMaxResistanceEnabled = info.flag(23);
    settings.isCurrentBidirectionalEnabled = info.flag(24);
    settings.isMeasureTimeEnabled = info.flag(25);
    settings.resistanceScale = resistanceScaleFromByte(info.u8(28));

    // Nothing after this point decodes a byte that can be refused, so type, duration and settings
    // change together.
    test.type = type;
    test.duration = info.integer(26, 2);
    test.settings = settings;
}

TestMicroohmmeterModel& MicroohmmeterTestAdapter::processTestData(
    std::span<const std::uint8_t> file, TestMicroohmmeterModel& test) {
    const ByteReader whole(file, 0, "the microohmmeter info header needs");
    // Guards both slices below against starting past the end of the file. A file that stops right
    // at the data offset is accepted and yields no samples.
    whole.require(kDataOffset);
    processInfoHeaderFromBytes(file.subspan(kInfoHeaderOffset, kInfoHeaderSize), test);
    processTestRawEntries(file.subspan(kDataOffset), test);
    // Reached only when header and samples have both been taken in.
    test.hasLoadComplete = true;
    return test;
}

std::int64_t MicroohmmeterTestAdapter::entryTime(std::span<const std::uint8_t> entry) {
    // Must use the same offset and width as the time field in the sample loop; here the time opens
    // the entry.
    return ByteReader(entry, 0, "a microohmmeter sample needs").integer(0, 4);
}

// Only whole entries count: 40 bytes give three samples of 12, and the remaining 4 bytes are
// ignored.
void MicroohmmeterTestAdapter::processTestRawEntries(std::span<const std::uint8_t> bytes,
                                                     TestMicroohmmeterModel& test) {
    const std::size_t count = bytes.size() / kEntrySize;
    std::vector<TestMicroohmmeterDataModel> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ByteReader entry(bytes.subspan(i * kEntrySize, kEntrySize), 0,
                               "a microohmmeter sample needs");
        TestMicroohmmeterDataModel& sample = samples.emplace_back();
        sample.time = entry.integer(0, 4);
        sample.resistance = convertScale(entry.f32(4), UnitScaleEnum::micro, UnitScaleEnum::one);
        sample.current = convertScale(entry.f32(8), UnitScaleEnum::milli, UnitScaleEnum::one);
    }
    test.setSamples(std::move(samples));
}

namespace {

// A row of the sheet: one sample of a test.
struct SampleRow {
    // A reference, so the row is valid only while its test is; it is passed straight to addRow and
    // not kept here.
    const TestMicroohmmeterModel& test;
    std::size_t index;

    // Looks the sample up on each call without a range check, so the index must come from a loop
    // bounded by the sample count.
    const TestMicroohmmeterDataModel& sample() const { return (*test.data)[index]; }
};

// Resistance and current in ohms and amperes as logged, whatever scale the screens show.
constexpr XlsxLayout<SampleRow, 5> kSheetLayout{{
    {"Ensaio", [](XlsxRow& row, const SampleRow& s) { row.text(s.test.name); }},
    {"Index",
     [](XlsxRow& row, const SampleRow& s) { row.number(static_cast<double>(s.index + 1)); }},
    {"Tempo",
     [](XlsxRow& row, const SampleRow& s) {
         row.text(DateTimeHelper::getStringHourFromInt(s.sample().time));
     }},
    {"Resistência (Ω)",
     [](XlsxRow& row, const SampleRow& s) { row.number(s.sample().resistance); }},
    {"Corrente (A)", [](XlsxRow& row, const SampleRow& s) { row.number(s.sample().current); }},
}};

}  // namespace

void MicroohmmeterTestAdapter::exportToXls(const std::vector<TestPtr>& tests,
                                           XlsxSheetWriter& sheet) {
    writeTestSheet<TestMicroohmmeterModel>(
        tests, sheet, kSheetLayout, [](const TestMicroohmmeterModel& test, const auto& addRow) {
            // Rows follow sample order, and a test whose sample list is empty adds no row.
            for (std::size_t i = 0; i < test.data->size(); ++i) {
                addRow(SampleRow{test, i});
            }
        });
}

}  // namespace zelmor
