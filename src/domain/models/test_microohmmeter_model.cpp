/*
 * Holds one sampled resistance run and keeps its raw samples and their scaled series in step. The
 * usual path is setSamples, which stores the list and calls processScale; that reads the type and
 * settings to pick the scales, so both must be in place first. Samples and series sit behind
 * shared pointers to constant data and are replaced whole, so clones can share them.
 * updateFromClone brings a clone's samples and series back together, without deriving the series
 * again.
 */
#include "domain/models/test_microohmmeter_model.h"

#include "domain/format/unit_format_helper.h"
#include "domain/helpers/json_reader.h"

namespace zelmor {

Json TestMicroohmmeterDataModel::toJson() const {
    // Written in base units (seconds, amperes, ohms), whatever scale the series use.
    return Json{{"time", time}, {"current", current}, {"resistance", resistance}};
}

// Each read passes the field's current value as its fallback, so the defaults are kept in one
// place, the member initializers of the struct.
TestMicroohmmeterSettingsModel TestMicroohmmeterSettingsModel::fromJson(const Json& json) {
    TestMicroohmmeterSettingsModel s;
    s.resistanceMax = JsonReader::realOr(json, "resistanceMax", s.resistanceMax);
    s.materialTemperature = JsonReader::realOr(json, "materialTemperature", s.materialTemperature);
    s.ambientTemperature = JsonReader::realOr(json, "ambientTemperature", s.ambientTemperature);
    s.materialCoefficient = JsonReader::realOr(json, "materialCoefficient", s.materialCoefficient);
    s.current = enumFromJsonOr(json, "current", s.current);
    s.currentLimit = enumFromJsonOr(json, "currentLimit", s.currentLimit);
    s.isMaxResistanceEnabled =
        JsonReader::boolOr(json, "isMaxResistanceEnabled", s.isMaxResistanceEnabled);
    s.isCurrentBidirectionalEnabled =
        JsonReader::boolOr(json, "isCurrentBidirectionalEnabled", s.isCurrentBidirectionalEnabled);
    s.isMeasureTimeEnabled = JsonReader::boolOr(json, "isMeasureTimeEnabled", s.isMeasureTimeEnabled);
    s.isMaterialCharacteristicEnabled = JsonReader::boolOr(json, "isMaterialCharacteristicEnabled",
                                                          s.isMaterialCharacteristicEnabled);
    s.isAbove100A = JsonReader::boolOr(json, "isAbove100A", s.isAbove100A);
    s.materialType = enumFromJsonOr(json, "materialType", s.materialType);
    s.resistanceScale = enumFromJsonOr(json, "resistanceScale", s.resistanceScale);
    return s;
}

Json TestMicroohmmeterSettingsModel::toJson() const {
    Json json = Json::object();
    json["resistanceMax"] = resistanceMax;
    json["materialTemperature"] = materialTemperature;
    json["ambientTemperature"] = ambientTemperature;
    json["materialCoefficient"] = materialCoefficient;
    json["current"] = enumToJson(current);
    json["currentLimit"] = enumToJson(currentLimit);
    json["isMaxResistanceEnabled"] = isMaxResistanceEnabled;
    json["isCurrentBidirectionalEnabled"] = isCurrentBidirectionalEnabled;
    json["isMeasureTimeEnabled"] = isMeasureTimeEnabled;
    json["isMaterialCharacteristicEnabled"] = isMaterialCharacteristicEnabled;
    json["isAbove100A"] = isAbove100A;
    json["materialType"] = enumToJson(materialType);
    json["resistanceScale"] = enumToJson(resistanceScale);
    return json;
}

std::shared_ptr<TestModel> TestMicroohmmeterModel::clone() const {
    auto copy = std::make_shared<TestMicroohmmeterModel>(*this);
    // The member-wise copy shares samples and series, which never change in place; the device
    // record can be updated in place, so the copy needs its own.
    copy->detachBase();
    return copy;
}

Json TestMicroohmmeterModel::toJson() const {
    Json json = baseJson();
    // Only the raw samples are written: the series can be derived from them again, and the chart
    // bytes are left out.
    json["data"] = samplesToJson(*data);
    json["settings"] = settings ? settings->toJson() : Json(nullptr);
    return json;
}

void TestMicroohmmeterModel::updateFromClone(const TestModel& cloneBase) {
    // The kind is checked before anything is assigned, so a mismatch throws with this record
    // untouched.
    const auto& clone = cloneOfSameKind(*this, cloneBase);
    data = clone.data;
    chartCurrentData = clone.chartCurrentData;
    chartResistanceData = clone.chartResistanceData;
    // Must travel with data: the series was derived from exactly these samples.
    series = clone.series;
    mergeSettingsFromClone(settings, clone.settings);
    copyBaseFrom(clone);
}

void TestMicroohmmeterModel::setSamples(std::vector<TestMicroohmmeterDataModel> samples) {
    // A new list rather than a change to the old one: copies of this record keep theirs.
    data = std::make_shared<const std::vector<TestMicroohmmeterDataModel>>(std::move(samples));
    // Has to follow the assignment, since the series is built from the new list.
    processScale();
}

// One time per sample, in sample order, so index i here belongs to sample i.
std::vector<double> TestMicroohmmeterModel::sampleTimes() const {
    std::vector<double> times;
    times.reserve(data->size());
    for (const auto& sample : *data)
        times.push_back(static_cast<double>(sample.time));
    return times;
}

// Call again after changing type, settings or samples, as nothing else refreshes the series. Small
// currents are shown in milliamperes with plain ohms, large ones in plain amperes with milliohms:
// 0.001 A at the oneMilli option becomes 1 mA, and 0.002 ohm at tenAmpere becomes 2 milliohm.
void TestMicroohmmeterModel::processScale() {
    using Current = MicroohmmeterCurrentOptionEnum;
    UnitScaleEnum currentScale = UnitScaleEnum::one;
    UnitScaleEnum resistanceScale = UnitScaleEnum::one;

    // Inductive loads are governed by the current limit, every other kind by the set current.
    const TestMicroohmmeterSettingsModel defaults;
    // Without settings the defaults apply, whose oneMilli current selects the milli scale for
    // amperes. The defaults object must outlive this reference.
    const auto& s = settings ? *settings : defaults;
    const Current governing = type == TestTypeEnum::microhmmeterInductive ? s.currentLimit : s.current;
    switch (governing) {
        case Current::oneMilli:
        case Current::tenMilli:
        case Current::oneHundredMilli:
            currentScale = UnitScaleEnum::milli;
            break;
        case Current::oneAmpere:
        case Current::onePointTwoAmpere:
        case Current::tenAmpere:
        case Current::oneHundredAmpere:
        case Current::twoHundredAmpere:
            resistanceScale = UnitScaleEnum::milli;
            break;
        // No fixed current to choose by, so both series stay in base units.
        case Current::autoCurrent:
            break;
    }

    auto derived = std::make_shared<DerivedSeries>();
    derived->current =
        scaleSamples(*data, &TestMicroohmmeterDataModel::current, currentScale, UnitEnum::amps);
    derived->resistance = scaleSamples(*data, &TestMicroohmmeterDataModel::resistance,
                                       resistanceScale, UnitEnum::ohms);
    // Swaps the pointer instead of editing the old series, which clones may still hold.
    series = std::move(derived);
}

std::string TestMicroohmmeterModel::getFinalCurrentUnit() const {
    return series->current.lastText();
}

std::string TestMicroohmmeterModel::getFinalResistanceUnit() const {
    return series->resistance.lastText();
}

}  // namespace zelmor
