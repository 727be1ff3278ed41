/*
 * Builds instrument logs in memory, loads them and compares the resulting records with the values
 * written. A TestLogBuilder sets header fields, appends samples and yields the bytes;
 * TestFileAdapter picks the kind of test from them and returns a record, which load casts to the
 * concrete model. Logs that must be refused go through loadError, which returns the FormatError
 * text. The info* setters take offsets inside the info header, while f32At and u8At take offsets
 * from the start of the file. Each test builds its own logs, so nothing carries over between them.
 */
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/adapters/ground_meter_test_adapter.h"
#include "core/adapters/megohmmeter_test_adapter.h"
#include "core/adapters/microohmmeter_test_adapter.h"
#include "core/adapters/milliohmmeter_test_adapter.h"
#include "core/adapters/test_file_adapter.h"
#include "core/adapters/ttr_test_adapter.h"
#include "core/error_message.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

using Log = TestLogBuilder;

// Loads the log through the public entry point, so choosing the adapter is tested along with
// decoding. The cast yields null when the adapter built another kind of record. That is reported
// with EXPECT_NE because the ASSERT macros need a function returning void.
template <typename Record>
std::shared_ptr<Record> load(const TestLogBuilder& log) {
    const TestPtr test = TestFileAdapter::loadFromBytes(log.build());
    auto record = std::dynamic_pointer_cast<Record>(test);
    EXPECT_NE(record, nullptr);
    return record;
}

// Returns "<no error>" when the log loads after all, so a missing rejection shows up as a text
// mismatch. An exception other than FormatError is not caught here and fails the test.
std::string loadError(const TestLogBuilder& log) {
    return errorMessageOf([&] { TestFileAdapter::loadFromBytes(log.build()); });
}

// The single that shares its bytes with other fields, as the instrument would store it.
double singleFromBits(std::uint32_t bits) {
    // bit_cast keeps the 32 bits as they are and reads them as a float; a static_cast would
    // convert the integer's value instead. Widening to double on return is exact, so results can
    // be compared with EXPECT_EQ.
    return std::bit_cast<float>(bits);
}

// ---- test-type byte of every kind ----

TEST(TestTypeByte, SelectsTheKindOfTestPerInstrument) {
    struct Case {
        TestLogBuilder log;
        std::uint8_t byte;
        TestTypeEnum expected;
    };
    using T = TestTypeEnum;
    // The same byte means something different for each instrument: 1 is a timed megohmmeter test
    // but a CT test for the TTR. Microohmmeter bytes 1 and 2 share one kind, so the byte cannot be
    // recovered from the type.
    const std::vector<Case> cases = {
        {Log::megohmmeter(), 0, T::megohmmeterManual},
        {Log::megohmmeter(), 1, T::megohmmeterTime},
        {Log::megohmmeter(), 2, T::megohmmeterStepVoltage},
        {Log::megohmmeter(), 3, T::megohmmeterSlope},
        {Log::microohmmeter(), 0, T::microhmmeterInductive},
        {Log::microohmmeter(), 1, T::microhmmeterResistive},
        {Log::microohmmeter(), 2, T::microhmmeterResistive},
        {Log::microohmmeter(), 3, T::microhmmeterSPDA},
        {Log::milliohmmeter(), 0, T::milliohmmeter},
        {Log::ttr(), 0, T::ttrVtPt},
        {Log::ttr(), 1, T::ttrCt},
        {Log::groundMeter(), 0, T::groundMeterVoltmeter},
        {Log::groundMeter(), 1, T::groundMeterResistance},
        {Log::groundMeter(), 2, T::groundMeterResistivity},
    };
    // The row is copied, so setting the test-type byte changes the copy's builder and leaves the
    // const table alone.
    for (auto c : cases) {
        const auto bytes = c.log.testType(c.byte).build();
        SCOPED_TRACE("model " + std::to_string(bytes[9]) + " byte " + std::to_string(c.byte));
        // Reading the head and loading the whole log are separate entry points, and both must
        // settle on the same type for the same bytes.
        EXPECT_EQ(TestFileAdapter::readHeadFromBytes(bytes)->type, c.expected);
        EXPECT_EQ(TestFileAdapter::loadFromBytes(bytes)->type, c.expected);
    }
}

TEST(TestTypeByte, BytesWithoutAKindAreRejected) {
    struct Case {
        TestLogBuilder log;
        std::uint8_t byte;
        std::string message;
    };
    // The first row of each instrument uses the value right after its last known byte: 4 follows 0
    // to 3, 1 follows the milliohmmeter's single 0. The 255 row shows that the byte is printed as
    // an unsigned number, neither -1 nor a character.
    const std::vector<Case> cases = {
        {Log::megohmmeter(), 4, "unknown test-type byte 4 for a megohmmeter test"},
        {Log::megohmmeter(), 7, "unknown test-type byte 7 for a megohmmeter test"},
        {Log::microohmmeter(), 4, "unknown test-type byte 4 for a microohmmeter test"},
        {Log::milliohmmeter(), 1, "unknown test-type byte 1 for a milliohmmeter test"},
        {Log::ttr(), 2, "unknown test-type byte 2 for a TTR test"},
        {Log::groundMeter(), 3, "unknown test-type byte 3 for a ground meter test"},
        {Log::groundMeter(), 255, "unknown test-type byte 255 for a ground meter test"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(loadError(c.log.testType(c.byte)), c.message);
    }
}

// ---- megohmmeter ----

TEST(MegohmmeterLog, DecodesEveryInfoHeaderField) {
    // The numeric fields get different values, so a decoder reading a wrong offset returns a
    // visibly wrong number. The 0xEE fillers sit in gaps next to fields: if the four-byte field at
    // 3 were read one byte late, it would take in the filler at 7 and no longer be 5000.
    const auto test = load<TestMegohmmeterModel>(Log::megohmmeter()
                                                     .testType(1)
                                                     .infoU8(1, 1)
                                                     .infoU8(2, 1)
                                                     .infoU32(3, 5000)
                                                     .infoU8(7, 0xEE)  // not read
                                                     .infoU8(8, 1)
                                                     .infoU32(9, 2'000'000)
                                                     .infoU8(13, 0xEE)  // not read
                                                     .infoF32(14, 40.0F)
                                                     .infoU8(18, 0xEE)  // not read
                                                     .infoU8(19, 10)
                                                     .infoU8(20, 1)
                                                     .infoU8(21, 60)
                                                     .infoU16(22, 600)
                                                     .infoU32(24, 250)
                                                     .infoU16(28, 65)
                                                     .infoF32(30, 1.6F)
                                                     .infoF32(34, 1.25F)
                                                     .infoF32(38, 2.5e-9F)
                                                     .infoF32(42, 0.75F)
                                                     .infoF32(46, 1.5e9F)
                                                     .infoF32(50, 2.5e9F)
                                                     .infoF32(54, 3.5e9F)
                                                     .infoF32(58, 4.5e9F)
                                                     .infoF32(62, 12.5F));
    // Stops the test here when the settings are missing, since the next line dereferences them.
    ASSERT_TRUE(test->settings);
    const auto& settings = *test->settings;
    EXPECT_EQ(test->type, TestTypeEnum::megohmmeterTime);
    EXPECT_TRUE(settings.isCapacitanceMeasureEnabled);
    EXPECT_TRUE(settings.isDDMeasureEnabled);
    EXPECT_EQ(settings.voltageMax, 5000);
    EXPECT_TRUE(settings.isResistanceMinimum);
    EXPECT_EQ(settings.resistance, 2'000'000);
    EXPECT_FALSE(settings.isMaterialTemperatureEnabled);  // 40.0F starts with a zero byte
    EXPECT_EQ(settings.materialTemperature, 40.0);
    EXPECT_EQ(settings.polarizationIndexRatioA, 10);
    EXPECT_EQ(settings.polarizationIndexRatioB, 1);
    EXPECT_EQ(settings.dielectricAbsorptionRatioA, 60);
    // The U16 at offset 22 holds 600 = 0x0258, stored as 58 02. The ratio reads the first of these
    // bytes alone, 0x58 = 88, while the duration reads both.
    EXPECT_EQ(settings.dielectricAbsorptionRatioB, 600 & 0xFF);
    EXPECT_EQ(test->duration, 600);
    EXPECT_EQ(settings.stepVoltage, 250);
    EXPECT_EQ(settings.stepTime, 65);
    EXPECT_EQ(settings.resistanceScale, UnitScaleEnum::kilo);  // not in the log
    // 1.6 has no exact single, so the expected value must take the same detour through float;
    // comparing with the double 1.6 would fail. 1.25 and 0.75 are exact in binary and can be
    // written as plain doubles.
    EXPECT_EQ(test->polarizationIndex, static_cast<double>(1.6F));
    EXPECT_EQ(test->dielectricAbsorptionRatio, 1.25);
    EXPECT_EQ(test->capacitance, static_cast<double>(2.5e-9F));
    EXPECT_EQ(test->dielectricDischarge, 0.75);
    EXPECT_EQ(test->insulationResistance20O, static_cast<double>(1.5e9F));
    EXPECT_EQ(test->insulationResistance20S, static_cast<double>(2.5e9F));
    EXPECT_EQ(test->insulationResistance40O, static_cast<double>(3.5e9F));
    EXPECT_EQ(test->insulationResistance40S, static_cast<double>(4.5e9F));
    EXPECT_EQ(test->svt, 12.5);
    EXPECT_TRUE(test->hasLoadComplete);
}

TEST(MegohmmeterLog, FlagsAreOnOnlyForTheByteOne) {
    // A flag is a comparison with 1, not a test for non-zero, so 2 and 0xFF are off. The same byte
    // goes to the three offsets in one log, which holds capacitance, DD and minimum resistance to
    // the same rule.
    for (auto [byte, expected] : std::vector<std::pair<std::uint8_t, bool>>{
             {0, false}, {1, true}, {2, false}, {0xFF, false}}) {
        SCOPED_TRACE(static_cast<int>(byte));
        const auto test = load<TestMegohmmeterModel>(
            Log::megohmmeter().infoU8(1, byte).infoU8(2, byte).infoU8(8, byte));
        EXPECT_EQ(test->settings->isCapacitanceMeasureEnabled, expected);
        EXPECT_EQ(test->settings->isDDMeasureEnabled, expected);
        EXPECT_EQ(test->settings->isResistanceMinimum, expected);
    }
}

TEST(MegohmmeterLog, TemperatureFlagIsTheLowByteOfTheTemperature) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(40.0F);  // low byte 00
    // The order of the two setters matters: the float fills offsets 14 to 17, then the byte
    // overwrites its lowest one. In reverse, the float would put 00 back and the flag would be
    // off.
    const auto test =
        load<TestMegohmmeterModel>(Log::megohmmeter().infoF32(14, 40.0F).infoU8(14, 1));
    EXPECT_TRUE(test->settings->isMaterialTemperatureEnabled);
    // The flag bit stays part of the number: 0x42200000 becomes 0x42200001, which is 40 + 2^-18,
    // about 40.0000038. The decoder must not mask the bit out, and code that compares this
    // temperature has to allow for it.
    EXPECT_EQ(test->settings->materialTemperature, singleFromBits(bits | 0x01));
    EXPECT_NE(test->settings->materialTemperature, 40.0);
}

TEST(MegohmmeterLog, SecondAbsorptionRatioIsTheLowByteOfTheDuration) {
    struct Case {
        std::uint8_t byte22;
        std::uint8_t byte23;
        std::int64_t ratioB;
        std::int64_t duration;
    };
    // Byte 22 is the low half of the duration and byte 23 the high half: 10 0E is 0x0E10 = 3600
    // with a ratio of 0x10 = 16. With 00 01 the ratio is 0 although the duration is 256. The last
    // row shows that the duration is unsigned.
    const std::vector<Case> cases = {
        {10, 0, 10, 10},
        {0x10, 0x0E, 0x10, 3600},
        {0, 1, 0, 256},
        {0xFF, 0xFF, 255, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        const auto test = load<TestMegohmmeterModel>(
            Log::megohmmeter().infoU8(22, c.byte22).infoU8(23, c.byte23));
        EXPECT_EQ(test->settings->dielectricAbsorptionRatioB, c.ratioB);
        EXPECT_EQ(test->duration, c.duration);
    }
}

TEST(MegohmmeterLog, SamplesAreWholeFourteenByteEntriesInFileOrder) {
    const auto test =
        load<TestMegohmmeterModel>(Log::megohmmeter()
                                       .totalEntries(999)  // not used for sizing
                                       .megohmmeterEntry(1.5e9F, 2.5e-6F, 500.0F, 0)
                                       .megohmmeterEntry(2.5e9F, 1.5e-6F, 1000.0F, 30)
                                       .megohmmeterEntry(3.5e9F, 0.5e-6F, 5000.0F, 65535));
    // Stops before back() and at(1) are used on a list that is too short.
    ASSERT_EQ(test->data->size(), 3U);
    const auto& last = test->data->back();
    // 3.5e9 is a multiple of 256, the spacing of singles in that range, so it survives the float
    // exactly. 0.5e-6 does not and needs the cast in the next check.
    EXPECT_EQ(last.resistance, 3.5e9);
    EXPECT_EQ(last.current, static_cast<double>(0.5e-6F));
    EXPECT_EQ(last.voltage, 5000.0);
    EXPECT_EQ(last.time, 65535);
    EXPECT_EQ(test->data->at(1).time, 30);
    EXPECT_EQ(test->data->front().voltage, 500.0);
    EXPECT_EQ(test->data->front().resistance, static_cast<double>(1.5e9F));
    EXPECT_EQ(test->totalEntries, 999);
    // The reader scales the samples for display (mA, kV, kΩ) once they are in.
    ASSERT_EQ(test->voltageValues().size(), 3U);
    // The display values are a separate list, and the samples in data keep their base units. 5000
    // V becomes 5 kV, 1.5e9 Ω becomes 1.5e6 kΩ and 2.5e-6 A becomes 0.0025 mA.
    EXPECT_DOUBLE_EQ(test->voltageValues().back(), 5.0);
    EXPECT_DOUBLE_EQ(test->resistanceValues().front(), 1.5e6);
    EXPECT_DOUBLE_EQ(test->currentValues().front(), static_cast<double>(2.5e-6F) / 1e-3);
    // The units form a list parallel to the values, one per sample, so the two lengths have to
    // stay equal.
    EXPECT_EQ(test->currentUnits().size(), 3U);
    EXPECT_EQ(test->_scaleVoltage(), UnitScaleEnum::kilo);
}

TEST(MegohmmeterLog, TrailingPiecesShorterThanAnEntryAreIgnored) {
    for (std::size_t k : {0U, 1U, 2U, 10U}) {
        // 13 is the longest tail that is still not an entry. One entry plus 13 bytes leaves 27
        // bytes after the header, and 27 / 14 rounds down to 1.
        for (std::size_t extra : {0U, 5U, 13U}) {
            SCOPED_TRACE(std::to_string(k) + " entries + " + std::to_string(extra));
            auto log = Log::megohmmeter();
            for (std::size_t i = 0; i < k; ++i) {
                log.megohmmeterEntry(1.0F, 2.0F, 3.0F, static_cast<std::uint16_t>(i));
            }
            log.append(std::vector<std::uint8_t>(extra, 0xAB));
            // Checks the builder before the adapter: 176 header bytes, 14 per entry, then the
            // tail. If this fails, the log itself is wrong and the counts below would mean
            // nothing.
            ASSERT_EQ(log.size(), 176 + 14 * k + extra);
            const auto test = load<TestMegohmmeterModel>(log);
            EXPECT_EQ(test->data->size(), k);
            EXPECT_EQ(test->resistanceValues().size(), k);
        }
    }
}

TEST(MegohmmeterLog, RawEntriesReplaceThePreviousSamples) {
    TestMegohmmeterModel test;
    const auto log = Log::megohmmeter()
                         .megohmmeterEntry(1, 1, 1, 1)
                         .megohmmeterEntry(2, 2, 2, 2)
                         .megohmmeterEntry(3, 3, 3, 3)
                         .build();
    // The span does not own its bytes, so the built log is kept in a named variable for as long as
    // the span is used. Skipping 176 bytes leaves the entries alone, which is what
    // processTestRawEntries expects.
    const auto three = std::span(log).subspan(176);
    MegohmmeterTestAdapter::processTestRawEntries(three, test);
    // Holds on to the list of three while the record is given new entries. The adapter must put a
    // new list into the record; clearing or refilling the old one in place would also change it
    // for this second holder.
    const auto shared = test.data;
    // 14 + 13 bytes hold one whole entry and a piece of the second, so the three earlier samples
    // give way to one. The display lists have to be rebuilt in the same call, or the units would
    // still number three.
    MegohmmeterTestAdapter::processTestRawEntries(three.first(14 + 13), test);
    EXPECT_EQ(test.data->size(), 1U);
    EXPECT_EQ(test.voltageUnits().size(), 1U);
    EXPECT_EQ(shared->size(), 3U) << "a list shared with another record must not change";
    // Empty input is valid and clears the samples as well as the display lists, instead of leaving
    // the previous ones in place.
    MegohmmeterTestAdapter::processTestRawEntries({}, test);
    EXPECT_TRUE(test.data->empty());
    EXPECT_TRUE(test.currentValues().empty());
}

// ---- microohmmeter ----

TEST(MicroohmmeterLog, DecodesEveryInfoHeaderField) {
    // Bytes 2 and 3 get different options, 4 and 2, so a decoder that used one byte for both
    // current and limit would be caught. They take effect because the high-current flag at offset
    // 1 is 0 and the test is not an SPDA one; either would override them.
    const auto test = load<TestMicroohmmeterModel>(Log::microohmmeter()
                                                       .testType(2)
                                                       .infoU8(1, 0)
                                                       .infoU8(2, 4)
                                                       .infoU8(3, 2)
                                                       .infoU8(4, 1)
                                                       .infoU8(5, 3)
                                                       .infoF32(6, 0.00393F)
                                                       .infoF32(10, 20.5F)
                                                       .infoF32(14, 31.25F)
                                                       .infoF32(18, 150.0F)
                                                       .infoU8(22, 0xEE)  // not read
                                                       .infoU8(23, 1)
                                                       .infoU8(24, 1)
                                                       .infoU8(25, 1)
                                                       .infoU16(26, 754)
                                                       .infoU8(28, 1)
                                                       .infoU8(29, 0xEE));  // not read
    ASSERT_TRUE(test->settings);
    const auto& settings = *test->settings;
    EXPECT_EQ(test->type, TestTypeEnum::microhmmeterResistive);
    EXPECT_FALSE(settings.isAbove100A);
    EXPECT_EQ(settings.current, MicroohmmeterCurrentOptionEnum::tenAmpere);
    EXPECT_EQ(settings.currentLimit, MicroohmmeterCurrentOptionEnum::oneHundredMilli);
    EXPECT_TRUE(settings.isMaterialCharacteristicEnabled);
    EXPECT_EQ(settings.materialType, MaterialTypeEnum::steel);
    EXPECT_EQ(settings.materialCoefficient, static_cast<double>(0.00393F));
    EXPECT_EQ(settings.materialTemperature, 20.5);
    EXPECT_EQ(settings.ambientTemperature, 31.25);
    // The log holds 150 µΩ and the record keeps ohms: 150 · 1e-6 = 0.00015. The scaling can round
    // in the last place, hence EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(settings.resistanceMax, 0.00015);  // stored in µΩ
    EXPECT_TRUE(settings.isMaxResistanceEnabled);
    EXPECT_TRUE(settings.isCurrentBidirectionalEnabled);
    EXPECT_TRUE(settings.isMeasureTimeEnabled);
    EXPECT_EQ(test->duration, 754);
    EXPECT_EQ(settings.resistanceScale, UnitScaleEnum::milli);
}

TEST(MicroohmmeterLog, ResistanceScaleByte) {
    using S = UnitScaleEnum;
    // Bytes above 2 fall through to kilo, as 3, 7 and 255 show. Unlike the current and material
    // bytes, an unusual scale byte does not make the log fail to load.
    for (auto [byte, expected] : std::vector<std::pair<std::uint8_t, S>>{{0, S::micro},
                                                                         {1, S::milli},
                                                                         {2, S::one},
                                                                         {3, S::kilo},
                                                                         {7, S::kilo},
                                                                         {255, S::kilo}}) {
        SCOPED_TRACE(static_cast<int>(byte));
        EXPECT_EQ(load<TestMicroohmmeterModel>(Log::microohmmeter().infoU8(28, byte))
                      ->settings->resistanceScale,
                  expected);
    }
}

TEST(MicroohmmeterLog, CurrentOptionBytes) {
    using C = MicroohmmeterCurrentOptionEnum;
    const std::vector<std::pair<std::uint8_t, C>> cases = {
        {0, C::oneMilli},
        {1, C::tenMilli},
        {2, C::oneHundredMilli},
        {3, C::oneAmpere},
        {4, C::tenAmpere},
        {5, C::oneHundredAmpere},  // 200 A shares the byte
        {137, C::onePointTwoAmpere},
        {153, C::autoCurrent},
    };
    for (auto [byte, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(byte));
        // Type 1 keeps the SPDA rule out of the way, which would replace both options with 1.2 A.
        // Writing the same byte to offsets 2 and 3 checks that current and limit share one
        // mapping.
        const auto test = load<TestMicroohmmeterModel>(
            Log::microohmmeter().testType(1).infoU8(2, byte).infoU8(3, byte));
        EXPECT_EQ(test->settings->current, expected);
        EXPECT_EQ(test->settings->currentLimit, expected);
    }
}

TEST(MicroohmmeterLog, UnknownOptionBytesAreRejected) {
    struct Case {
        std::size_t offset;
        std::uint8_t byte;
        std::string message;
    };
    // 6 is the first byte after the run 0 to 5, and 9 lies between that run and the high codes 137
    // and 153. The message names the offset because the current and limit bytes share their
    // wording and could not be told apart without it.
    const std::vector<Case> cases = {
        {2, 9, "unknown microohmmeter current option byte 9 at info-header offset 2"},
        {2, 6, "unknown microohmmeter current option byte 6 at info-header offset 2"},
        {3, 255, "unknown microohmmeter current option byte 255 at info-header offset 3"},
        {5, 6, "unknown microohmmeter material byte 6 at info-header offset 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(loadError(Log::microohmmeter().infoU8(c.offset, c.byte)), c.message);
    }
}

TEST(MicroohmmeterLog, HighCurrentFlagAndLightningProtectionOverrideTheCurrentBytes) {
    using C = MicroohmmeterCurrentOptionEnum;
    struct Case {
        const char* what;
        std::uint8_t model;
        std::uint8_t above100A;
        std::uint8_t testType;
        std::uint8_t current;
        std::uint8_t limit;
        C expected;
    };
    // The rules apply in a fixed order: an SPDA test is 1.2 A whatever else is set, then comes the
    // flag, and the option bytes count last. The flag gives 100 A on one of the three models and
    // 200 A on the other two. It replaces current and limit together, as the row with the unequal
    // bytes 0 and 4 shows.
    const std::vector<Case> cases = {
        {"byte 5 alone", Log::kMarlo200, 0, 1, 5, 5, C::oneHundredAmpere},
        {"flag on a MARLO200", Log::kMarlo200, 1, 1, 5, 5, C::twoHundredAmpere},
        {"flag on a MARLO200 whatever the bytes", Log::kMarlo200, 1, 0, 0, 4, C::twoHundredAmpere},
        {"flag on a MARLO100", Log::kMarlo100, 1, 1, 5, 0, C::oneHundredAmpere},
        {"flag on a MARLO10", Log::kMarlo10, 1, 1, 3, 3, C::twoHundredAmpere},
        {"flag byte 2 is not set", Log::kMarlo200, 2, 1, 4, 4, C::tenAmpere},
        {"SPDA", Log::kMarlo200, 0, 3, 4, 153, C::onePointTwoAmpere},
        {"SPDA beats the flag", Log::kMarlo200, 1, 3, 5, 5, C::onePointTwoAmpere},
        {"SPDA on a MARLO100", Log::kMarlo100, 1, 3, 0, 2, C::onePointTwoAmpere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = Log::microohmmeter(c.model)
                             .testType(c.testType)
                             .infoU8(1, c.above100A)
                             .infoU8(2, c.current)
                             .infoU8(3, c.limit);
        // The overrides must already be in place when just the head is read, so that a caller who
        // stops there sees the same current as one who loads the whole log. The full load is
        // compared at the end of the loop.
        const auto head = TestFileAdapter::readHeadFromBytes(log.build());
        const auto& settings = *testAs<TestMicroohmmeterModel>(*head).settings;
        EXPECT_EQ(settings.current, c.expected);
        EXPECT_EQ(settings.currentLimit, c.expected);
        EXPECT_EQ(load<TestMicroohmmeterModel>(log)->settings->current, c.expected);
    }
}

TEST(MicroohmmeterLog, SamplesAreScaledToOhmsAndAmperes) {
    // Entries hold µΩ and mA: 150 becomes 0.00015 Ω and 2500 becomes 2.5 A. The second time,
    // 4,000,000,000, is above 2,147,483,647 and would turn negative if read as a signed 32-bit
    // value. The eleven bytes at the end do not complete a third entry and are dropped.
    const auto test =
        load<TestMicroohmmeterModel>(Log::microohmmeter()
                                         .testType(1)
                                         .infoU8(2, 4)
                                         .microohmmeterEntry(0, 150.0F, 2500.0F)
                                         .microohmmeterEntry(4'000'000'000U, 1.0F, 10000.0F)
                                         .append(std::vector<std::uint8_t>(11, 1)));
    ASSERT_EQ(test->data->size(), 2U);
    const auto& first = test->data->front();
    EXPECT_DOUBLE_EQ(first.resistance, 0.00015);
    EXPECT_DOUBLE_EQ(first.current, 2.5);
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(test->data->back().time, 4'000'000'000);
    EXPECT_DOUBLE_EQ(test->data->back().current, 10.0);
    // A 10 A run shows resistances in mΩ.
    ASSERT_EQ(test->resistanceValues().size(), 2U);
    // The display list starts from the sample in ohms, not from the logged number: 0.00015 Ω /
    // 1e-3 = 0.15 mΩ.
    EXPECT_DOUBLE_EQ(test->resistanceValues().front(), 0.15);
    EXPECT_EQ(test->_scaleResistance(), UnitScaleEnum::milli);
}

TEST(MicroohmmeterLog, EntryCountFollowsTheFileLength) {
    for (std::size_t k : {0U, 1U, 4U}) {
        for (std::size_t extra : {0U, 7U, 11U}) {
            SCOPED_TRACE(std::to_string(k) + " entries + " + std::to_string(extra));
            // The header claims 3 entries, a number that none of the tested counts 0, 1 and 4
            // matches, so a loader that trusted it would fail in each round.
            auto log = Log::microohmmeter().totalEntries(3);
            for (std::size_t i = 0; i < k; ++i) {
                log.microohmmeterEntry(static_cast<std::uint32_t>(i), 100.0F, 1000.0F);
            }
            log.append(std::vector<std::uint8_t>(extra, 0x55));
            EXPECT_EQ(load<TestMicroohmmeterModel>(log)->data->size(), k);
        }
    }
}

// ---- TTR ----

TEST(TtrLog, DecodesEveryField) {
    // The two voltages are adjacent four-byte integers at 2 and 6, and the results are adjacent
    // floats from file offset 128. The three phases get different ratios and deviations, so
    // swapped phases are noticed. Those values are exact in binary, which allows EXPECT_EQ further
    // down.
    const auto test = load<TestTtrModel>(Log::ttr()
                                             .testType(1)
                                             .infoU8(1, 2)
                                             .infoU32(2, 13800)
                                             .infoU32(6, 220)
                                             .infoU8(10, 1)
                                             .infoU8(11, 1)
                                             .infoU8(12, 0xEE)  // not read
                                             .f32At(128, 0.25F)
                                             .f32At(132, 57.5F)
                                             .f32At(136, 57.25F)
                                             .f32At(140, 57.75F)
                                             .f32At(144, -0.5F)
                                             .f32At(148, 0.25F)
                                             .f32At(152, 1.5F)
                                             .u8At(156, 1));
    ASSERT_TRUE(test->settings);
    EXPECT_EQ(test->type, TestTypeEnum::ttrCt);
    EXPECT_EQ(test->settings->filter, TtrFilterEnum::slow);
    EXPECT_EQ(test->settings->primaryVoltage, 13800);
    EXPECT_EQ(test->settings->secondaryVoltage, 220);
    EXPECT_EQ(test->settings->testMode, TtrTestRatioModeEnum::turnsRatio);
    EXPECT_EQ(test->settings->transformerType, TransformerTypeEnum::threePhase);
    // 0.25 A · 1000 = 250 mA. Code that writes this value back to a log has to divide by 1000
    // again.
    EXPECT_DOUBLE_EQ(test->currentApplied, 250.0);  // logged in A, kept in mA
    EXPECT_EQ(test->turnsRatioA, 57.5);
    EXPECT_EQ(test->turnsRatioB, 57.25);
    EXPECT_EQ(test->turnsRatioC, 57.75);
    EXPECT_EQ(test->deviationPhaseA, -0.5);
    EXPECT_EQ(test->deviationPhaseB, 0.25);
    EXPECT_EQ(test->deviationPhaseC, 1.5);
    EXPECT_TRUE(test->isContinuityOk);
    EXPECT_TRUE(test->hasLoadComplete);
    // Continuity follows the same rule as the other flags: the byte must be exactly 1, so 2 counts
    // as not OK and does not raise an error.
    EXPECT_FALSE(load<TestTtrModel>(Log::ttr().u8At(156, 2))->isContinuityOk);
}

TEST(TtrLog, UnknownOptionBytesAreRejected) {
    struct Case {
        std::size_t offset;
        std::uint8_t byte;
        std::string message;
    };
    // The log is otherwise left at the builder's defaults, so the changed byte alone causes the
    // failure. Filter byte 2 is still valid, as the test above shows, which makes 3 the first one
    // refused.
    const std::vector<Case> cases = {
        {1, 3, "unknown TTR filter byte 3 at info-header offset 1"},
        {10, 2, "unknown TTR test mode byte 2 at info-header offset 10"},
        {11, 7, "unknown TTR transformer type byte 7 at info-header offset 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(loadError(Log::ttr().infoU8(c.offset, c.byte)), c.message);
    }
}

// ---- ground meter ----

TEST(GroundMeterLog, DecodesEveryFieldInKiloOhms) {
    // The five frequencies, the average and the resistivity are stored as consecutive floats and
    // divided by 1000. 2500 becomes 2.5, and a logged 0 stays exactly 0. 12.3 is not exact as a
    // single, so its expected value is computed from 12.3F.
    const auto test = load<TestGroundMeterModel>(Log::groundMeter()
                                                     .testType(1)
                                                     .infoU8(1, 3)
                                                     .infoU8(2, 25)
                                                     .infoU8(3, 0xEE)  // not read
                                                     .f32At(128, 12.3F)
                                                     .f32At(132, 2500.0F)
                                                     .f32At(136, 0.0F)
                                                     .f32At(140, 1000.0F)
                                                     .f32At(144, 750.0F)
                                                     .f32At(148, 2500.0F)
                                                     .f32At(152, 125.0F));
    EXPECT_EQ(test->type, TestTypeEnum::groundMeterResistance);
    EXPECT_EQ(test->frequency, GroundMeterFrequencyEnum::frequency1170Hz);
    EXPECT_EQ(test->distance, 25);
    EXPECT_DOUBLE_EQ(test->resistance270Hz, static_cast<double>(12.3F) / 1000);
    EXPECT_DOUBLE_EQ(test->resistance570Hz, 2.5);
    EXPECT_EQ(test->resistance870Hz, 0.0);
    EXPECT_DOUBLE_EQ(test->resistance1170Hz, 1.0);
    EXPECT_DOUBLE_EQ(test->resistance1470Hz, 0.75);
    EXPECT_DOUBLE_EQ(test->resistanceAverage, 2.5);
    EXPECT_DOUBLE_EQ(test->resistivity, 0.125);
    // No voltage is written to this log, and the record reports 0.0 for it.
    EXPECT_EQ(test->voltage, 0.0);
    EXPECT_TRUE(test->hasLoadComplete);
}

TEST(GroundMeterLog, FrequencyAndDistanceBytes) {
    using F = GroundMeterFrequencyEnum;
    // The position in this list is the byte value, so the order must not change: index 3 is 1170
    // Hz and index 5 is the scan. The first index past the end, 6, is the byte that must be
    // refused afterwards.
    const std::vector<F> frequencies = {F::frequency270Hz,  F::frequency570Hz,  F::frequency870Hz,
                                        F::frequency1170Hz, F::frequency1470Hz, F::scan};
    for (std::size_t byte = 0; byte < frequencies.size(); ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(load<TestGroundMeterModel>(
                      Log::groundMeter().infoU8(1, static_cast<std::uint8_t>(byte)))
                      ->frequency,
                  frequencies[byte]);
    }
    EXPECT_EQ(loadError(Log::groundMeter().infoU8(1, 6)),
              "unknown ground meter frequency byte 6 at info-header offset 1");
    // The distance is an unsigned byte: 255 stays 255 and does not become -1.
    EXPECT_EQ(load<TestGroundMeterModel>(Log::groundMeter().infoU8(2, 255))->distance, 255);
}

// ---- milliohmmeter ----

TEST(MilliohmmeterLog, DecodesResistanceInOhmsAndCurrent) {
    // The resistance is divided by 1000, from 1500 to 1.5, but the current is taken over
    // unchanged. The 0xEE at offset 1 has no effect, so the log still loads.
    const auto test = load<TestMilliohmmeterModel>(
        Log::milliohmmeter().infoU8(1, 0xEE).f32At(128, 1500.0F).f32At(132, 10.0F));
    EXPECT_EQ(test->type, TestTypeEnum::milliohmmeter);
    EXPECT_DOUBLE_EQ(test->resistance, 1.5);
    EXPECT_EQ(test->current, 10.0);
    EXPECT_TRUE(test->hasLoadComplete);
}

// ---- fixed results need the whole file ----

TEST(FixedResults, ShortLogsFailToLoad) {
    struct Case {
        TestLogBuilder log;
        std::size_t size;
        std::string message;
    };
    // The needed size is the end of the last result: the TTR's continuity byte at 156 ends at 157,
    // the ground meter's float at 152 ends at 156, and the milliohmmeter's at 132 ends at 136. The
    // size named is that of the whole block, even when the file stops at 128 before the first
    // result. The last two rows fail in the info header, because their samples are optional and a
    // log with no entries is valid.
    const std::vector<Case> cases = {
        {Log::ttr(), 156, "file too short: the TTR results need 157 bytes, the file has 156"},
        {Log::ttr(), 140, "file too short: the TTR results need 157 bytes, the file has 140"},
        {Log::ttr(), 128, "file too short: the TTR results need 157 bytes, the file has 128"},
        {Log::groundMeter(), 155,
         "file too short: the ground meter results need 156 bytes, the file has 155"},
        {Log::milliohmmeter(), 135,
         "file too short: the milliohmmeter results need 136 bytes, the file has 135"},
        {Log::microohmmeter(), 127,
         "file too short: the microohmmeter info header needs 128 bytes, the file has 127"},
        {Log::megohmmeter(), 175,
         "file too short: the megohmmeter info header needs 176 bytes, the file has 175"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.message);
        // Truncating works on the row's own copy, so the three TTR rows do not affect one another.
        EXPECT_EQ(loadError(c.log.truncate(c.size)), c.message);
    }
    // Exactly long enough is enough.
    EXPECT_NO_THROW(TestFileAdapter::loadFromBytes(Log::ttr().truncate(157).build()));
    // This is one byte more than the failing ground meter row above, so the two together pin the
    // limit to exactly 156.
    EXPECT_NO_THROW(TestFileAdapter::loadFromBytes(Log::groundMeter().truncate(156).build()));
    EXPECT_NO_THROW(TestFileAdapter::loadFromBytes(Log::milliohmmeter().truncate(136).build()));
}

}  // namespace
}  // namespace zelmor
