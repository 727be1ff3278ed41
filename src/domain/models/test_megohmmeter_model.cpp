/*
 * Keeps a megohmmeter run's samples, results and settings, and turns them into JSON and display
 * texts. The samples in data are in base units; processScale derives series from them. The
 * final-value texts read series, while the average, maximum and minimum go back to data, so
 * processScale has to run after data changes or the two disagree. Both pointers are dereferenced
 * without a check and must never be null.
 */
#include "domain/models/test_megohmmeter_model.h"

#include <algorithm>
#include <numeric>

#include "domain/format/number_extension.h"
#include "domain/format/unit_format_helper.h"
#include "domain/helpers/json_reader.h"

namespace zelmor {

namespace {

// Zero means the instrument did not measure the value.
std::string orDashes(double value, std::string (*formatter)(double)) {
    // Only an exact zero gives dashes; a very small reading still goes to the formatter. The
    // formatter is a plain function pointer, so it must take a single double.
    return value == 0.0 ? std::string("--") : formatter(value);
}

}  // namespace

Json TestMegohmmeterDataModel::toJson() const {
    return Json{{"time", time}, {"voltage", voltage}, {"current", current},
                {"resistance", resistance}};
}

TestMegohmmeterSettingsModel TestMegohmmeterSettingsModel::fromJson(const Json& json) {
    // Starts from the struct's defaults and hands each one to its reader as the fallback, for
    // example 10 for dielectricAbsorptionRatioB and 20.0 for materialTemperature. Changing a
    // default in the header therefore also changes how settings without that key are read.
    TestMegohmmeterSettingsModel s;
    s.voltageMax = JsonReader::intOr(json, "voltageMax", s.voltageMax);
    s.stepVoltage = JsonReader::intOr(json, "stepVoltage", s.stepVoltage);
    s.stepTime = JsonReader::intOr(json, "stepTime", s.stepTime);
    s.resistance = JsonReader::intOr(json, "resistance", s.resistance);
    s.polarizationIndexRatioA =
        JsonReader::intOr(json, "polarizationIndexRatioA", s.polarizationIndexRatioA);
    s.polarizationIndexRatioB =
        JsonReader::intOr(json, "polarizationIndexRatioB", s.polarizationIndexRatioB);
    s.dielectricAbsorptionRatioA =
        JsonReader::intOr(json, "dielectricAbsorptionRatioA", s.dielectricAbsorptionRatioA);
    s.dielectricAbsorptionRatioB =
        JsonReader::intOr(json, "dielectricAbsorptionRatioB", s.dielectricAbsorptionRatioB);
    s.materialTemperature = JsonReader::realOr(json, "materialTemperature", s.materialTemperature);
    s.isCapacitanceMeasureEnabled =
        JsonReader::boolOr(json, "isCapacitanceMeasureEnabled", s.isCapacitanceMeasureEnabled);
    s.isDDMeasureEnabled = JsonReader::boolOr(json, "isDDMeasureEnabled", s.isDDMeasureEnabled);
    s.isMaterialTemperatureEnabled =
        JsonReader::boolOr(json, "isMaterialTemperatureEnabled", s.isMaterialTemperatureEnabled);
    s.isResistanceMinimum = JsonReader::boolOr(json, "isResistanceMinimum", s.isResistanceMinimum);
    s.resistanceScale = enumFromJsonOr(json, "resistanceScale", s.resistanceScale);
    return s;
}

Json TestMegohmmeterSettingsModel::toJson() const {
    // The keys must stay the same as those fromJson reads: a key renamed on one side only would
    // make the stored value fall back to its default.
    Json json = Json::object();
    json["voltageMax"] = voltageMax;
    json["stepVoltage"] = stepVoltage;
    json["stepTime"] = stepTime;
    json["resistance"] = resistance;
    json["polarizationIndexRatioA"] = polarizationIndexRatioA;
    json["polarizationIndexRatioB"] = polarizationIndexRatioB;
    json["dielectricAbsorptionRatioA"] = dielectricAbsorptionRatioA;
    json["dielectricAbsorptionRatioB"] = dielectricAbsorptionRatioB;
    json["materialTemperature"] = materialTemperature;
    json["isCapacitanceMeasureEnabled"] = isCapacitanceMeasureEnabled;
    json["isDDMeasureEnabled"] = isDDMeasureEnabled;
    json["isMaterialTemperatureEnabled"] = isMaterialTemperatureEnabled;
    json["isResistanceMinimum"] = isResistanceMinimum;
    json["resistanceScale"] = enumToJson(resistanceScale);
    return json;
}

std::shared_ptr<TestModel> TestMegohmmeterModel::clone() const {
    auto copy = std::make_shared<TestMegohmmeterModel>(*this);
    copy->detachBase();
    copy->data = std::make_shared<std::vector<TestMegohmmeterDataModel>>(*data);
    return copy;
}

Json TestMegohmmeterModel::toJson() const {
    Json json = baseJson();
    json["polarizationIndex"] = polarizationIndex;
    json["dielectricAbsorptionRatio"] = dielectricAbsorptionRatio;
    json["dielectricDischarge"] = dielectricDischarge;
    json["capacitance"] = capacitance;
    json["insulationResistance20O"] = insulationResistance20O;
    json["insulationResistance20S"] = insulationResistance20S;
    json["insulationResistance40O"] = insulationResistance40O;
    json["insulationResistance40S"] = insulationResistance40S;
    json["svt"] = svt;
    // Only the raw samples are written. The scaled series can be derived from them again, and the
    // chart pictures are left out too.
    json["data"] = samplesToJson(*data);
    // A record without settings writes null, which keeps it distinct from one whose settings are
    // all defaults.
    json["settings"] = settings ? settings->toJson() : Json(nullptr);
    return json;
}

void TestMegohmmeterModel::updateFromClone(const TestModel& cloneBase) {
    const auto& clone = cloneOfSameKind(*this, cloneBase);
    polarizationIndex = clone.polarizationIndex;
    dielectricAbsorptionRatio = clone.dielectricAbsorptionRatio;
    dielectricDischarge = clone.dielectricDischarge;
    capacitance = clone.capacitance;
    insulationResistance20O = clone.insulationResistance20O;
    insulationResistance20S = clone.insulationResistance20S;
    insulationResistance40O = clone.insulationResistance40O;
    insulationResistance40S = clone.insulationResistance40S;
    svt = clone.svt;
    // Takes over the pointer, not the samples, so both records then read the same vector. The
    // series below has to come from the same clone, or the texts and charts would describe other
    // samples than data holds.
    data = clone.data;
    chartVoltageData = clone.chartVoltageData;
    chartCurrentData = clone.chartCurrentData;
    chartResistanceData = clone.chartResistanceData;
    series = clone.series;
    mergeSettingsFromClone(settings, clone.settings);
    copyBaseFrom(clone);
}

void TestMegohmmeterModel::processScale() {
    // Fixed scales, whatever the magnitudes: a run's table reads in one unit from top to bottom.
    auto derived = std::make_shared<DerivedSeries>();
    // A sample of 0.002 A is kept as 2 (mA), 5000 V as 5 (kV) and 1500000 ohms as 1500 (kΩ).
    derived->current =
        scaleSamples(*data, &TestMegohmmeterDataModel::current, UnitScaleEnum::milli, UnitEnum::amps);
    derived->voltage =
        scaleSamples(*data, &TestMegohmmeterDataModel::voltage, UnitScaleEnum::kilo, UnitEnum::volt);
    derived->resistance = scaleSamples(*data, &TestMegohmmeterDataModel::resistance,
                                       UnitScaleEnum::kilo, UnitEnum::ohms);
    // Swapped in only once all three quantities are filled. From here on it is read-only, and
    // records holding the earlier series keep that one.
    series = std::move(derived);
}

// The final values are those of the last sample in the series. Before processScale has run, or for
// a run without samples, they are empty texts and not dashes.
std::string TestMegohmmeterModel::getFinalCurrentUnit() const { return series->current.lastText(); }
std::string TestMegohmmeterModel::getFinalVoltageUnit() const { return series->voltage.lastText(); }
std::string TestMegohmmeterModel::getFinalResistanceUnit() const {
    return series->resistance.lastText();
}

// Both ratios are judged at their second decimal (a class B winding needs 2.0, and 1.6 is
// not 2): they are shown with two decimals, never rounded to a whole number.
std::string TestMegohmmeterModel::getPolarizationIndex() const {
    return orDashes(polarizationIndex, NumberExtension::getTwoDecimals);
}
std::string TestMegohmmeterModel::getDielectricAbsorptionRatio() const {
    return orDashes(dielectricAbsorptionRatio, NumberExtension::getTwoDecimals);
}
std::string TestMegohmmeterModel::getDielectricDischarge() const {
    // Unlike the two ratios above, this one is shown without decimals.
    return orDashes(dielectricDischarge, NumberExtension::getNoDecimal);
}
std::string TestMegohmmeterModel::getCapacitanceUnit() const {
    return orDashes(capacitance, UnitFormatHelper::formatCapacitance);
}
std::string TestMegohmmeterModel::getInsulationResistance20OUnit() const {
    return orDashes(insulationResistance20O, UnitFormatHelper::formatResistance);
}
std::string TestMegohmmeterModel::getInsulationResistance20SUnit() const {
    return orDashes(insulationResistance20S, UnitFormatHelper::formatResistance);
}
std::string TestMegohmmeterModel::getInsulationResistance40OUnit() const {
    return orDashes(insulationResistance40O, UnitFormatHelper::formatResistance);
}
std::string TestMegohmmeterModel::getInsulationResistance40SUnit() const {
    return orDashes(insulationResistance40S, UnitFormatHelper::formatResistance);
}

std::string TestMegohmmeterModel::getResistanceAverage() const {
    // Returns early because the division below would be 0/0 for an empty run.
    if (data->empty()) {
        return UnitFormatHelper::formatResistance(0.0);
    }
    double sum = 0.0;
    for (const auto& sample : *data) {
        sum += sample.resistance;
    }
    // A plain mean over the raw ohms in which each sample counts the same, whatever the time
    // between samples: 2, 4 and 9 megohms give 15 / 3 = 5 megohms.
    return UnitFormatHelper::formatResistance(sum / static_cast<double>(data->size()));
}

// Without samples there is no extreme to show; "--" is how every other unmeasured value reads.
std::string TestMegohmmeterModel::getResistanceMax() const {
    if (data->empty()) {
        return "--";
    }
    // Compares the raw ohms and not the formatted texts, which would order "10" before "9". The
    // result can be dereferenced because the empty run has already returned; end() would have no
    // sample behind it.
    auto it = std::max_element(data->begin(), data->end(), [](const auto& a, const auto& b) {
        return a.resistance < b.resistance;
    });
    return UnitFormatHelper::formatResistance(it->resistance);
}

std::string TestMegohmmeterModel::getResistanceMin() const {
    if (data->empty()) {
        return "--";
    }
    // The same comparison as in getResistanceMax, so for a run with a single sample both getters
    // show the same value. A sample of 0 ohms counts as the minimum here and goes to the
    // formatter, not to dashes.
    auto it = std::min_element(data->begin(), data->end(), [](const auto& a, const auto& b) {
        return a.resistance < b.resistance;
    });
    return UnitFormatHelper::formatResistance(it->resistance);
}

}  // namespace zelmor
