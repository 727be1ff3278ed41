/*
 * Covers the test records of the five instruments: JSON keys and defaults, scaled texts, record
 * identity, and copying. Records are filled in directly, and those with samples then need
 * processScale, which derives the scales, values and texts the getters read. Settings are also
 * read back from JSON, both empty and complete. Expected texts are Brazilian, since the fixture
 * sets that locale globally for each test. The last tests contrast updateFromClone, which fills an
 * existing record and shares the sample list, with clone, which makes a separate one.
 */
#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"
#include "support/json_checks.h"

namespace zelmor {
namespace {

// This is the narrow no-break space. Some texts below, such as percentages, milliamperes and
// metres, use an ordinary blank instead; the two look alike in an editor but do not compare equal.
const std::string N = "\u202F";  // between a number and its unit

// The current locale is process-wide state. SetUp selects the one the expected texts are written
// in, and TearDown leaves en_US for whatever runs next.
class TestRecords : public ::testing::Test {
protected:
    void SetUp() override { FormattingLocale::setCurrent("pt_BR"); }
    void TearDown() override { FormattingLocale::setCurrent("en_US"); }
};

// Fills the samples before scaling, because processScale works from the list as it stands. Samples
// changed afterwards need another run. An empty list is allowed.
TestMegohmmeterModel megohmmeterWith(std::vector<TestMegohmmeterDataModel> samples) {
    TestMegohmmeterModel test;
    *test.data = std::move(samples);
    test.processScale();
    return test;
}

// Keys shared by the records of all kinds, in the order they must be written. A new base field has
// to be added here at its exact position.
const std::vector<std::string> kBaseKeys = {
    "index",     "id",        "name",       "pathLocal",  "pathDevice", "expectedDuration",
    "duration",  "headerVersion", "device", "type",       "extraInfoData", "createdAt",
    "updatedAt", "finishedAt", "deletedAt", "totalEntries"};

std::vector<std::string> withBase(std::vector<std::string> own) {
    std::vector<std::string> keys = kBaseKeys;
    keys.insert(keys.end(), own.begin(), own.end());
    return keys;
}

// Starts from untouched records, so it fixes the defaults as well as the key order.
TEST_F(TestRecords, JsonKeysOfEveryKindFollowTheBaseKeysInOrder) {
    struct Case {
        TestPtr test;
        std::vector<std::string> ownKeys;
    };
    const std::vector<Case> cases = {
        {std::make_shared<TestMegohmmeterModel>(),
         {"polarizationIndex", "dielectricAbsorptionRatio", "dielectricDischarge", "capacitance",
          "insulationResistance20O", "insulationResistance20S", "insulationResistance40O",
          "insulationResistance40S", "svt", "data", "settings"}},
        {std::make_shared<TestMicroohmmeterModel>(), {"data", "settings"}},
        {std::make_shared<TestTtrModel>(),
         {"currentApplied", "turnsRatioA", "turnsRatioB", "turnsRatioC", "deviationPhaseA",
          "deviationPhaseB", "deviationPhaseC", "isContinuityOk", "settings"}},
        {std::make_shared<TestGroundMeterModel>(),
         {"resistanceAverage", "resistivity", "voltage", "resistance270Hz", "resistance570Hz",
          "resistance870Hz", "resistance1170Hz", "resistance1470Hz", "distance", "frequency"}},
        {std::make_shared<TestMilliohmmeterModel>(), {"current", "resistance"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.test->kind())));
        const Json json = c.test->toJson();
        EXPECT_EQ(keysOf(json), withBase(c.ownKeys));
        EXPECT_TRUE(json["finishedAt"].is_null());
        EXPECT_TRUE(json["deletedAt"].is_null());
        // A new record starts with this type whatever its class, so the type alone does not tell
        // the kind of a fresh record; kind() does.
        EXPECT_EQ(json["type"], "megohmmeterManual");
        EXPECT_EQ(json["device"]["type"], "megohmmeter");
        // The loading flag describes the object in memory and is not written out.
        EXPECT_FALSE(json.contains("hasLoadComplete"));
    }
}

TEST_F(TestRecords, SettingsJsonKeysAndDefaultsWhenKeysAreMissing) {
    EXPECT_EQ(keysOf(TestMegohmmeterSettingsModel().toJson()),
              (std::vector<std::string>{
                  "voltageMax", "stepVoltage", "stepTime", "resistance",
                  "polarizationIndexRatioA", "polarizationIndexRatioB",
                  "dielectricAbsorptionRatioA", "dielectricAbsorptionRatioB",
                  "materialTemperature", "isCapacitanceMeasureEnabled", "isDDMeasureEnabled",
                  "isMaterialTemperatureEnabled", "isResistanceMinimum", "resistanceScale"}));
    EXPECT_EQ(keysOf(TestMicroohmmeterSettingsModel().toJson()),
              (std::vector<std::string>{
                  "resistanceMax", "materialTemperature", "ambientTemperature",
                  "materialCoefficient", "current", "currentLimit", "isMaxResistanceEnabled",
                  "isCurrentBidirectionalEnabled", "isMeasureTimeEnabled",
                  "isMaterialCharacteristicEnabled", "isAbove100A", "materialType",
                  "resistanceScale"}));
    EXPECT_EQ(keysOf(TestTtrSettingsModel().toJson()),
              (std::vector<std::string>{"primaryVoltage", "secondaryVoltage", "testMode", "filter",
                                        "transformerType"}));

    // Reading from an empty object must not fail: a missing key takes its default. Records stored
    // without a key therefore depend on these numbers, and changing one changes how they read.
    const auto mego = TestMegohmmeterSettingsModel::fromJson(Json::object());
    EXPECT_EQ(mego.dielectricAbsorptionRatioA, 1);
    EXPECT_EQ(mego.dielectricAbsorptionRatioB, 10);
    EXPECT_EQ(mego.materialTemperature, 20.0);
    EXPECT_EQ(mego.resistanceScale, UnitScaleEnum::kilo);
    const auto micro = TestMicroohmmeterSettingsModel::fromJson(Json::object());
    EXPECT_EQ(micro.resistanceMax, 100.0);
    EXPECT_EQ(micro.ambientTemperature, 25.0);
    EXPECT_EQ(micro.current, MicroohmmeterCurrentOptionEnum::oneMilli);

    // Numbers are accepted in either form: integral temperatures, real voltages (truncated).
    EXPECT_EQ(TestMegohmmeterSettingsModel::fromJson(Json{{"materialTemperature", 30}})
                  .materialTemperature,
              30.0);
    // The fraction is cut off, not rounded: 13800.9 gives 13800.
    EXPECT_EQ(TestTtrSettingsModel::fromJson(Json{{"primaryVoltage", 13800.9}}).primaryVoltage,
              13800);
    // The JSON name is "auto", while the enumerator is called autoCurrent because auto is a C++
    // keyword.
    EXPECT_EQ(TestMicroohmmeterSettingsModel::fromJson(Json{{"current", "auto"}}).current,
              MicroohmmeterCurrentOptionEnum::autoCurrent);
    // A missing key falls back to a default, but an unknown enum name is an error.
    EXPECT_THROW(TestTtrSettingsModel::fromJson(Json{{"filter", "quick"}}), ArgumentError);
}

// Sets values that differ from the defaults, so a key that is written but not read back shows up
// as a difference between the two JSON objects.
TEST_F(TestRecords, SettingsSurviveAJsonRoundTrip) {
    TestMicroohmmeterSettingsModel micro;
    micro.current = MicroohmmeterCurrentOptionEnum::twoHundredAmpere;
    micro.materialType = MaterialTypeEnum::silver;
    micro.isAbove100A = true;
    micro.materialCoefficient = 0.00393;
    const auto back = TestMicroohmmeterSettingsModel::fromJson(micro.toJson());
    EXPECT_EQ(back.toJson(), micro.toJson());

    TestMegohmmeterSettingsModel mego;
    mego.voltageMax = 5000;
    mego.isDDMeasureEnabled = true;
    mego.resistanceScale = UnitScaleEnum::giga;
    EXPECT_EQ(TestMegohmmeterSettingsModel::fromJson(mego.toJson()).toJson(), mego.toJson());
}

// A sample holds voltage, current and resistance from its second field on, in volts, amperes and
// ohms. The first one gives 500 V = 0.5 kV and 0.000000123 A = 0.000123 mA, shown as 0,0001.
TEST_F(TestRecords, MegohmmeterScalesSamplesToFixedUnits) {
    auto test = megohmmeterWith({{0, 500.0, 0.000000123, 1000.0}, {5, 1000.0, 0.0005, 1234567.0}});
    EXPECT_EQ(test._scaleCurrent(), UnitScaleEnum::milli);
    EXPECT_EQ(test._scaleVoltage(), UnitScaleEnum::kilo);
    EXPECT_EQ(test._scaleResistance(), UnitScaleEnum::kilo);
    EXPECT_EQ(test.currentUnits()[0], "0,0001" + N + "mA");
    EXPECT_EQ(test.voltageUnits()[0], "0,5000" + N + "kV");
    // The decimals shrink as the number grows: four for 1,0000 and one for 1.234,6. The numeric
    // series below keeps the full 1234.567, so charts should read the values and not the texts.
    EXPECT_EQ(test.getFinalResistanceUnit(), "1.234,6" + N + "k\u03A9");
    EXPECT_EQ(test.getFinalVoltageUnit(), "1,0000" + N + "kV");
    EXPECT_EQ(test.getFinalCurrentUnit(), "0,5000" + N + "mA");
    EXPECT_DOUBLE_EQ(test.resistanceValues()[1], 1234.567);
    EXPECT_DOUBLE_EQ(test.currentValues()[1], 0.5);
    EXPECT_DOUBLE_EQ(test.voltageValues()[1], 1.0);

    test.processScale();  // a second run rebuilds instead of appending
    for (const ScaledTexts& texts : {test.currentUnits(), test.voltageUnits(), test.resistanceUnits()}) {
        EXPECT_EQ(texts.size(), 2u);
    }
    EXPECT_EQ(test.resistanceValues().size(), 2u);
}

TEST_F(TestRecords, MegohmmeterIndicesShowDashesWhenNotMeasured) {
    TestMegohmmeterModel test;
    // Only some of the indices are set, so the test can tell a measured value from one that still
    // has its default.
    test.polarizationIndex = 1.6;
    test.dielectricDischarge = 3.0;
    test.capacitance = 0.0;
    test.insulationResistance20O = 1234.5678;
    // Two decimals: 1.6 is below the 2.0 a class B winding needs and must not read as 2.
    EXPECT_EQ(test.getPolarizationIndex(), "1,60");
    EXPECT_EQ(test.getDielectricAbsorptionRatio(), "--");
    test.dielectricAbsorptionRatio = 1.249;
    EXPECT_EQ(test.getDielectricAbsorptionRatio(), "1,25");
    EXPECT_EQ(test.getDielectricDischarge(), "3");
    // A capacitance of exactly zero counts as not measured.
    EXPECT_EQ(test.getCapacitanceUnit(), "--");
    EXPECT_EQ(test.getInsulationResistance20OUnit(), "1.234,6" + N + "\u03A9");
    EXPECT_EQ(test.getInsulationResistance40SUnit(), "--");
    test.capacitance = 0.0000012;
    // 1.2 microfarads is too small for four decimals and reads 0,0000, yet it is shown as a number
    // because it was measured.
    EXPECT_EQ(test.getCapacitanceUnit(), "0,0000" + N + "F");
}

// The average is (100 + 600 + 200) / 3 = 300. The largest sample sits in the middle, so neither
// the first nor the last can pass for the maximum.
TEST_F(TestRecords, MegohmmeterResistanceStatistics) {
    auto test = megohmmeterWith({{0, 0, 0, 100.0}, {1, 0, 0, 600.0}, {2, 0, 0, 200.0}});
    EXPECT_EQ(test.getResistanceAverage(), "300,00" + N + "\u03A9");
    EXPECT_EQ(test.getResistanceMax(), "600,00" + N + "\u03A9");
    EXPECT_EQ(test.getResistanceMin(), "100,00" + N + "\u03A9");

    // Without samples the getters must still return: the final readings are empty texts, the
    // average is zero rather than a division by zero, and the maximum shows dashes.
    auto empty = megohmmeterWith({});
    EXPECT_EQ(empty.getFinalResistanceUnit(), "");
    EXPECT_EQ(empty.getFinalCurrentUnit(), "");
    EXPECT_EQ(empty.getResistanceAverage(), "0,0000" + N + "\u03A9");
    EXPECT_EQ(empty.getResistanceMax(), "--");
    EXPECT_TRUE(empty.resistanceValues().empty());
}

TEST_F(TestRecords, MicroohmmeterScaleFollowsTheGoverningCurrent) {
    using C = MicroohmmeterCurrentOptionEnum;
    struct Case {
        TestTypeEnum type;
        C current;
        C limit;
        UnitScaleEnum currentScale;
        UnitScaleEnum resistanceScale;
    };
    // A milliampere option shows current in mA and resistance in ohms; an ampere option shows A
    // and milliohms. The automatic option pairs A with ohms. Several rows give the current and the
    // limit opposite sizes, so reading the wrong one of the two fails.
    const std::vector<Case> cases = {
        {TestTypeEnum::microhmmeterResistive, C::oneMilli, C::tenAmpere, UnitScaleEnum::milli,
         UnitScaleEnum::one},
        {TestTypeEnum::microhmmeterResistive, C::oneHundredMilli, C::oneMilli,
         UnitScaleEnum::milli, UnitScaleEnum::one},
        {TestTypeEnum::microhmmeterResistive, C::tenAmpere, C::oneMilli, UnitScaleEnum::one,
         UnitScaleEnum::milli},
        {TestTypeEnum::microhmmeterSPDA, C::onePointTwoAmpere, C::onePointTwoAmpere,
         UnitScaleEnum::one, UnitScaleEnum::milli},
        {TestTypeEnum::microhmmeterResistive, C::twoHundredAmpere, C::oneMilli,
         UnitScaleEnum::one, UnitScaleEnum::milli},
        {TestTypeEnum::microhmmeterResistive, C::autoCurrent, C::oneMilli, UnitScaleEnum::one,
         UnitScaleEnum::one},
        // Inductive loads follow the limit, not the set current.
        {TestTypeEnum::microhmmeterInductive, C::oneMilli, C::tenAmpere, UnitScaleEnum::one,
         UnitScaleEnum::milli},
        {TestTypeEnum::microhmmeterInductive, C::tenAmpere, C::tenMilli, UnitScaleEnum::milli,
         UnitScaleEnum::one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.type)) + " " + std::string(enumName(c.current)) +
                     " limit " + std::string(enumName(c.limit)));
        TestMicroohmmeterModel test;
        test.type = c.type;
        test.settings->current = c.current;
        test.settings->currentLimit = c.limit;
        // The scale depends on the type and both settings, so it is computed only after all three
        // are set.
        test.processScale();
        EXPECT_EQ(test._scaleCurrent(), c.currentScale);
        EXPECT_EQ(test._scaleResistance(), c.resistanceScale);
    }
}

// The second sample field is the current in amperes and the third the resistance in ohms.
TEST_F(TestRecords, MicroohmmeterSampleTexts) {
    TestMicroohmmeterModel amps;
    amps.type = TestTypeEnum::microhmmeterResistive;
    amps.settings->current = MicroohmmeterCurrentOptionEnum::tenAmpere;
    *amps.data = {{0, 10.0, 0.0001234}};
    amps.processScale();
    // 0.0001234 ohm times 1000 is 0.1234 milliohm, the unit that goes with the 10 A option.
    EXPECT_EQ(amps.getFinalResistanceUnit(), "0,1234" + N + "m\u03A9");
    EXPECT_DOUBLE_EQ(amps.resistanceValues()[0], 0.1234);
    EXPECT_EQ(amps.getFinalCurrentUnit(), "10,000" + N + "A");

    TestMicroohmmeterModel milli;
    milli.type = TestTypeEnum::microhmmeterResistive;
    milli.settings->current = MicroohmmeterCurrentOptionEnum::oneHundredMilli;
    *milli.data = {{0, 0.1, 2.5}};
    milli.processScale();
    // The same rule from the other side: 0.1 A is shown as 100 mA, and the resistance stays in
    // ohms.
    EXPECT_EQ(milli.getFinalCurrentUnit(), "100,00" + N + "mA");
    EXPECT_EQ(milli.getFinalResistanceUnit(), "2,5000" + N + "\u03A9");

    // No samples, so there is no last reading and the texts are empty rather than zero.
    TestMicroohmmeterModel none;
    none.processScale();
    EXPECT_EQ(none.getFinalCurrentUnit(), "");
    EXPECT_EQ(none.getFinalResistanceUnit(), "");
}

// Phase B is given real numbers on purpose: a single-phase transformer must hide them, not merely
// show dashes for missing data. The placeholder here is "- -" with a blank, unlike the "--" of
// other getters.
TEST_F(TestRecords, TtrTextsHidePhasesOfSinglePhaseTransformers) {
    TestTtrModel test;
    test.turnsRatioA = 57.5;
    test.turnsRatioB = 12.0;
    test.deviationPhaseA = 0.123;
    test.deviationPhaseB = 9.0;
    test.settings->transformerType = TransformerTypeEnum::singlePhase;
    EXPECT_EQ(test.getRatioA(), "57,500" + N + " : 1");
    EXPECT_EQ(test.getRatioB(), "- -");
    EXPECT_EQ(test.getRatioC(), "- -");
    EXPECT_EQ(test.getDeviationA(), "0,12 %");
    EXPECT_EQ(test.getDeviationB(), "- -");
    EXPECT_EQ(test.getDeviationC(), "- -");

    // Only the transformer type changes, and the stored phase B values appear. The texts are
    // therefore worked out on each call.
    test.settings->transformerType = TransformerTypeEnum::threePhase;
    EXPECT_EQ(test.getRatioB(), "12,000" + N + " : 1");
    EXPECT_EQ(test.getDeviationB(), "9,00 %");
}

// The title depends on the test mode as well as on the flag. In turns ratio mode it shows dashes
// even though the continuity flag is true.
TEST_F(TestRecords, TtrContinuityAndNameplate) {
    TestTtrModel test;
    test.isContinuityOk = true;
    EXPECT_EQ(test.getContinuityResultTitle(), "A, B e C verificados com sucesso");
    test.isContinuityOk = false;
    EXPECT_EQ(test.getContinuityResultTitle(), "Falha ao verificar A, B e C");
    test.isContinuityOk = true;
    test.settings->testMode = TtrTestRatioModeEnum::turnsRatio;
    EXPECT_EQ(test.getContinuityResultTitle(), "--");

    test.settings->primaryVoltage = 13800;
    test.settings->secondaryVoltage = 220;
    EXPECT_EQ(test.getBoardDataTitle(), "13800V | 220V");
}

// The stored value is in milliamperes. From a magnitude of 1.0 up it is shown as it is; below that
// it is multiplied by 1000 and shown in microamperes, so 0.0345 reads 34,50. The sign plays no
// part in the choice: -2.0 stays in mA. Zero falls on the micro side.
TEST_F(TestRecords, TtrAppliedCurrentPicksMilliOrMicroByMagnitude) {
    const std::vector<std::pair<double, std::string>> cases = {
        {2.5, "2,50 mA"},     {0.0345, "34,50 \u00B5A"}, {0.0, "0,00 \u00B5A"},
        {1.0, "1,00 mA"},     {0.999, "999,00 \u00B5A"}, {-2.0, "-2,00 mA"},
        {1234.5, "1.234,50 mA"},
    };
    for (const auto& [current, text] : cases) {
        TestTtrModel test;
        test.currentApplied = current;
        EXPECT_EQ(test.getCurrentAppliedUnit(), text) << current;
    }
}

TEST_F(TestRecords, GroundMeterTexts) {
    TestGroundMeterModel test;
    test.resistance270Hz = 0.0123;
    test.resistance570Hz = 2.5;
    test.resistanceAverage = 1.5;
    test.resistivity = 7.25;
    // The number is written as stored, with the k prefix added and no division: 2.5 reads 2,5000
    // kΩ.
    EXPECT_EQ(test.getResistance270HzUnit(), "0,0123" + N + "k\u03A9");
    EXPECT_EQ(test.getResistance570HzUnit(), "2,5000" + N + "k\u03A9");
    // This frequency was never set, so it shows dashes.
    EXPECT_EQ(test.getResistance870HzUnit(), "--");

    const std::vector<std::pair<TestTypeEnum, std::string>> mainResults = {
        {TestTypeEnum::groundMeterResistance, "1,5000" + N + "k\u03A9"},
        // Soil resistivity is in ohm-metres.
        {TestTypeEnum::groundMeterResistivity, "7,2500" + N + "k\u03A9·m"},
        {TestTypeEnum::groundMeterVoltmeter, "7,2500" + N + "k\u03A9·m"},
    };
    // One record is switched through the types, with average and resistivity set to different
    // numbers, so the text shows which field was picked.
    for (const auto& [type, text] : mainResults) {
        test.type = type;
        EXPECT_EQ(test.getRResultForTestType(), text) << enumName(type);
    }
    // A main result of zero is printed as a number, unlike the unset single-frequency resistance
    // above.
    test.resistivity = 0.0;
    EXPECT_EQ(test.getRResultForTestType(), "0,0000" + N + "k\u03A9·m");

    EXPECT_EQ(test.getDistanceText(), "--");
    test.distance = 25;
    EXPECT_EQ(test.getDistanceText(), "25 m");
    // With no frequency set, the text says "Scan" instead of showing dashes.
    EXPECT_EQ(test.getFrequencyText(), "Scan");

    test.type = TestTypeEnum::groundMeterResistance;
    EXPECT_EQ(test.getMeasurementTitle(), "Resistência");
    test.type = TestTypeEnum::groundMeterResistivity;
    EXPECT_EQ(test.getMeasurementTitle(), "Resistividade");
}

// Neither value changes scale: 0.0123 A stays in amperes with four decimals and is not turned into
// 12.3 mA.
TEST_F(TestRecords, MilliohmmeterTexts) {
    TestMilliohmmeterModel test;
    test.resistance = 1.5;
    test.current = 0.0123;
    EXPECT_EQ(test.getResistanceUnit(), "1,5000" + N + "\u03A9");
    EXPECT_EQ(test.getCurrentUnit(), "0,0123" + N + "A");
}

// Two records are the same when their ids match or when serial number, index and creation time all
// match. The second rule links a test on the instrument to its local copy, as each object gets its
// own id.
TEST_F(TestRecords, IdentityAcrossInstrumentAndLocalCopy) {
    TestTtrModel onInstrument;
    TestTtrModel local;
    onInstrument.device->serialNumber = "A123";
    local.device->serialNumber = "A123";
    onInstrument.index = 7;
    local.index = 7;
    // A fixed moment in milliseconds since the epoch, so the recording id can be written out
    // literally whatever the time zone.
    const QDateTime recorded = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    onInstrument.createdAt = recorded;
    local.createdAt = recorded;
    EXPECT_NE(onInstrument.id, local.id);
    EXPECT_EQ(onInstrument.getIdTestHardware(), "A123:7");
    EXPECT_EQ(onInstrument.getIdTestRecording(), "A123:7:1700000000000");
    EXPECT_TRUE(onInstrument.isSameAs(local));
    // The same number recorded again after the instrument's memory was cleared.
    local.createdAt = recorded.addSecs(86400);
    // The hardware id holds only serial number and index, so it cannot tell the two recordings
    // apart; the creation time does.
    EXPECT_EQ(local.getIdTestHardware(), onInstrument.getIdTestHardware());
    EXPECT_FALSE(onInstrument.isSameAs(local));
    local.createdAt = recorded;
    local.index = 8;
    EXPECT_FALSE(onInstrument.isSameAs(local));
    // The index still differs here, which shows that an equal id is enough by itself.
    local.id = onInstrument.id;
    EXPECT_TRUE(onInstrument.isSameAs(local));

    onInstrument.duration = 3725;
    // 3725 s is 1 x 3600 + 2 x 60 + 5. A duration of zero gives an empty text, not 00:00:00.
    EXPECT_EQ(onInstrument.getDuration(), "01:02:05");
    onInstrument.duration = 0;
    EXPECT_EQ(onInstrument.getDuration(), "");
}

TEST_F(TestRecords, UpdateFromCloneCopiesFieldsAndKeepsTheTargetObjects) {
    TestMegohmmeterModel target;
    // The addresses are kept to prove that the update writes into the existing device and settings
    // objects. Code that holds pointers to them would otherwise be left with stale ones.
    DeviceModel* targetDevice = &*target.device;
    auto* targetSettings = &*target.settings;

    TestMegohmmeterModel source;
    source.name = "T1";
    source.index = 4;
    source.polarizationIndex = 2.5;
    source.hasLoadComplete = true;
    source.expectedDuration = 99;  // never copied
    source.device->serialNumber = "S-9";
    source.settings->voltageMax = 5000;
    *source.data = {{0, 1, 2, 3}};
    source.processScale();

    // The id is taken over as well, so afterwards the target stands for the same record as the
    // source.
    target.updateFromClone(source);
    EXPECT_EQ(target.name, "T1");
    EXPECT_EQ(target.index, 4);
    EXPECT_EQ(target.id, source.id);
    EXPECT_EQ(target.polarizationIndex, 2.5);
    EXPECT_TRUE(target.hasLoadComplete);
    EXPECT_EQ(target.expectedDuration, 0);
    EXPECT_EQ(&*target.device, targetDevice);
    EXPECT_EQ(target.device->serialNumber, "S-9");
    EXPECT_EQ(&*target.settings, targetSettings);
    EXPECT_EQ(target.settings->voltageMax, 5000);
    // Because of this sharing, samples added through one record also appear in the other. Use
    // clone where the two must be independent.
    EXPECT_EQ(target.data, source.data);  // the sample list is shared, not copied
    // The scaled series are unchanging once made, so the copy shares them with its samples.
    EXPECT_EQ(target.series, source.series);
    EXPECT_EQ(target.resistanceUnits()[0], source.resistanceUnits()[0]);

    // A target without settings receives its own from the source, so the update must not assume
    // there is an object to write into.
    target.settings.reset();
    target.updateFromClone(source);
    ASSERT_TRUE(target.settings.has_value());
    EXPECT_EQ(target.settings->voltageMax, 5000);

    // The parameter accepts any kind of record, so a mismatch is caught at run time with an
    // exception.
    TestTtrModel otherKind;
    EXPECT_THROW(target.updateFromClone(otherKind), ArgumentError);
}

// Unlike updateFromClone, clone copies the sample list and the device too. Both are changed
// through the copy, and the original must keep one sample and serial number X.
TEST_F(TestRecords, CloneIsIndependentOfTheOriginal) {
    TestMicroohmmeterModel original;
    *original.data = {{1, 2.0, 3.0}};
    original.device->serialNumber = "X";
    auto copy = std::dynamic_pointer_cast<TestMicroohmmeterModel>(original.clone());
    ASSERT_TRUE(copy);
    copy->data->push_back({2, 3.0, 4.0});
    copy->device->serialNumber = "Y";
    EXPECT_EQ(original.data->size(), 1u);
    EXPECT_EQ(original.device->serialNumber, "X");
    // The id is kept, so the copy still counts as the same record under isSameAs.
    EXPECT_EQ(copy->id, original.id);
}

}  // namespace
}  // namespace zelmor
