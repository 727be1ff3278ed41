#include "core/adapters/ttr_test_adapter.h"

#include "core/adapters/test_log_layout.h"
#include "core/helpers/byte_reader.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {

using namespace TestLogLayout;

void TtrTestAdapter::processInfoHeaderFromBytes(std::span<const std::uint8_t> bytes,
                                                TestTtrModel& test) {
    const ByteReader info(bytes, kInfoHeaderOffset, "the TTR info header needs");
    info.require(kInfoHeaderSize);

    const TestTypeEnum type = decodeTestType(DeviceTypeEnum::ttr, info.u8(0));

    TestTtrSettingsModel settings = test.settings.value_or(TestTtrSettingsModel{});
    settings.filter = decodeOption<TtrFilterEnum>(info, 1, "TTR filter");
    settings.primaryVoltage = info.integer(2, 4);
    settings.secondaryVoltage = info.integer(6, 4);
    settings.testMode = decodeOption<TtrTestRatioModeEnum>(info, 10, "TTR test mode");
    settings.transformerType = decodeOption<TransformerTypeEnum>(info, 11, "TTR transformer type");

    test.type = type;
    test.settings = settings;
}

TestTtrModel& TtrTestAdapter::processTestData(std::span<const std::uint8_t> file,
                                              TestTtrModel& test) {
    const ByteReader results(file, 0, "the TTR results need");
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
    test.hasLoadComplete = true;
    return test;
}

}  // namespace zelmor
