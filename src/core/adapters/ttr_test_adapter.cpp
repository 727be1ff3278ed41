/*
 * Decodes the TTR section of a test log into a record and writes TTR records as rows of an export
 * sheet. processTestData checks the file length first, lets the header decoder fill type and
 * settings, then copies the results from fixed offsets. The sheet side is a constant table of
 * titles and cell functions that the shared sheet writer walks once per test.
 */
#include "core/adapters/ttr_test_adapter.h"

#include "core/adapters/test_log_layout.h"
#include "core/adapters/test_sheet_export.h"
#include "core/helpers/byte_reader.h"
#include "domain/enums/unit_scale_enum.h"
#include "domain/format/number_extension.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

void TtrTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                TestTtrModel& test) {
    const ByteReader info(bytes, kInfoHeaderOffset, "the TTR info header needs");
    info.require(kInfoHeaderSize);

    const TestTypeEnum type = decodeTestType(DeviceTypeEnum::ttr, info.u8(0));

    // Starting from the record's present settings keeps any setting the header does not carry; a
    // record without settings starts from the defaults.
    TestTtrSettingsModel settings = test.settings.value_or(TestTtrSettingsModel{});
    settings.filter = decodeOption<TtrFilterEnum>(info, 1, "TTR filter");
    settings.primaryVoltage = info.integer(2, 4);
    settings.secondaryVoltage = info.integer(6, 4);
    settings.testMode = decodeOption<TtrTestRatioModeEnum>(info, 10, "TTR test mode");
    settings.transformerType = decodeOption<TransformerTypeEnum>(info, 11, "TTR transformer type");

    // Type and settings are assigned only after every field has been decoded, so a decode that
    // throws leaves the record's former values in place.
    test.type = type;
    test.settings = settings;
}

TestTtrModel& TtrTestAdapter::processTestData(std::span<const std::uint8_t> file,
                                              TestTtrModel& test) {
    const ByteReader results(file, 0, "the TTR results need");
    // This check must stay ahead of the slice below: subspan does not check its bounds, and a file
    // too short for it would be undefined behaviour.
    results.require(kResultsEnd);
    processInfoHeaderFromBytes(file.subspan(kInfoHeaderOffset, kInfoHeaderSize), test);

    // The instrument logs amperes; the record keeps milliamperes.
    test.currentApplied = convertScale(results.f32(128), UnitScaleEnum::one, UnitScaleEnum::milli);
    test.turnsRatioA = results.f32(132);
    test.turnsRatioB = results.f32(136);
    test.turnsRatioC = results.f32(140);
    test.deviationPhaseA = results.f32(144);
    test.deviationPhaseB = results.f32(148);
    test.deviationPhaseC = results.f32(152);
    test.isContinuityOk = results.flag(156);
    // Set last, so a record whose decoding threw is not marked as loaded by this call;
    // TestListExtension::hasLoadAllComplete reads this flag.
    test.hasLoadComplete = true;
    return test;
}

namespace {

// A record without settings reads as the default settings, as its screen shows it.
const TestTtrSettingsModel& settingsOf(const TestTtrModel& test) {
    // Static because the function returns a reference to it, which has to outlive the call.
    static const TestTtrSettingsModel defaults;
    return test.settings ? *test.settings : defaults;
}

// Entry order is column order, and each title sits beside the function that fills its cell, so the
// two move together. The current is the one numeric cell; the other columns are texts.
constexpr XlsxLayout<TestTtrModel, 12> kSheetLayout{{
    {"Ensaio", [](XlsxRow& row, const TestTtrModel& t) { row.text(t.name); }},
    {"Modo de teste",
     [](XlsxRow& row, const TestTtrModel& t) { row.text(enumDisplay(settingsOf(t).testMode)); }},
    {"Filtro",
     [](XlsxRow& row, const TestTtrModel& t) { row.text(enumDisplay(settingsOf(t).filter)); }},
    {"Transformador",
     [](XlsxRow& row, const TestTtrModel& t) {
         row.text(enumDisplay(settingsOf(t).transformerType));
     }},
    {"Dados da placa",
     [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getBoardDataTitle()); }},
    {"Corrente (mA)", [](XlsxRow& row, const TestTtrModel& t) { row.number(t.currentApplied); }},
    {"Relação de espiras A", [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getRatioA()); }},
    {"Relação de espiras B", [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getRatioB()); }},
    {"Relação de espiras C", [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getRatioC()); }},
    {"Desvio percentual A",
     [](XlsxRow& row, const TestTtrModel& t) {
         row.text(NumberExtension::getUnitPercentTwoDecimal(t.deviationPhaseA));
     }},
    {"Desvio percentual B",
     [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getDeviationB()); }},
    {"Desvio percentual C",
     [](XlsxRow& row, const TestTtrModel& t) { row.text(t.getDeviationC()); }},
}};

}  // namespace

// An empty list still gives the header row. A missing test or one of another kind throws
// ArgumentError when its turn comes, after the header and the rows before it have been appended.
void TtrTestAdapter::exportToXls(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet) {
    writeTestSheet<TestTtrModel>(tests, sheet, kSheetLayout);
}

}  // namespace zelmor
