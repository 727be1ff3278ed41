/*
 * Stores the result of a transformer turns ratio test and turns it into display texts. The text
 * methods read the settings to decide what applies: isSinglePhase blanks phases B and C, and the
 * test mode decides whether continuity is reported. When the settings are absent, these methods
 * use the values of a default TestTtrSettingsModel.
 */
#include "domain/models/test_ttr_model.h"

#include <cmath>

#include "domain/format/number_extension.h"
#include "domain/format/unit_format_helper.h"
#include "domain/helpers/json_reader.h"

namespace zelmor {

namespace {
// Phases B and C do not exist on a single-phase transformer.
constexpr const char* kNoPhase = "- -";
}  // namespace

TestTtrSettingsModel TestTtrSettingsModel::fromJson(const Json& json) {
    // Starts from the defaults, so each field doubles as the fallback for its own key.
    TestTtrSettingsModel s;
    s.primaryVoltage = JsonReader::intOr(json, "primaryVoltage", s.primaryVoltage);
    s.secondaryVoltage = JsonReader::intOr(json, "secondaryVoltage", s.secondaryVoltage);
    s.testMode = enumFromJsonOr(json, "testMode", s.testMode);
    s.filter = enumFromJsonOr(json, "filter", s.filter);
    s.transformerType = enumFromJsonOr(json, "transformerType", s.transformerType);
    return s;
}

Json TestTtrSettingsModel::toJson() const {
    Json json = Json::object();
    json["primaryVoltage"] = primaryVoltage;
    json["secondaryVoltage"] = secondaryVoltage;
    json["testMode"] = enumToJson(testMode);
    json["filter"] = enumToJson(filter);
    json["transformerType"] = enumToJson(transformerType);
    return json;
}

std::shared_ptr<TestModel> TestTtrModel::clone() const {
    auto copy = std::make_shared<TestTtrModel>(*this);
    // Gives the copy its own device; the other members are already independent values after the
    // copy.
    copy->detachBase();
    return copy;
}

Json TestTtrModel::toJson() const {
    Json json = baseJson();
    json["currentApplied"] = currentApplied;
    json["turnsRatioA"] = turnsRatioA;
    json["turnsRatioB"] = turnsRatioB;
    json["turnsRatioC"] = turnsRatioC;
    json["deviationPhaseA"] = deviationPhaseA;
    json["deviationPhaseB"] = deviationPhaseB;
    json["deviationPhaseC"] = deviationPhaseC;
    json["isContinuityOk"] = isContinuityOk;
    json["settings"] = settings ? settings->toJson() : Json(nullptr);
    return json;
}

void TestTtrModel::updateFromClone(const TestModel& cloneBase) {
    // Checks the kind first, so a mismatch throws before any result is overwritten.
    const auto& clone = cloneOfSameKind(*this, cloneBase);
    currentApplied = clone.currentApplied;
    turnsRatioA = clone.turnsRatioA;
    turnsRatioB = clone.turnsRatioB;
    turnsRatioC = clone.turnsRatioC;
    deviationPhaseA = clone.deviationPhaseA;
    deviationPhaseB = clone.deviationPhaseB;
    deviationPhaseC = clone.deviationPhaseC;
    isContinuityOk = clone.isContinuityOk;
    // Absent settings in the clone leave this record's settings in place, while the results above
    // are always overwritten.
    mergeSettingsFromClone(settings, clone.settings);
    copyBaseFrom(clone);
}

// A record without settings counts as single-phase, the default type, and so shows no values for B
// and C.
bool TestTtrModel::isSinglePhase() const {
    const TransformerTypeEnum transformer =
        settings ? settings->transformerType : TestTtrSettingsModel().transformerType;
    return transformer == TransformerTypeEnum::singlePhase;
}

std::string TestTtrModel::getRatioA() const { return UnitFormatHelper::format(turnsRatioA) + " : 1"; }

// Only the text is blanked: toJson still writes the stored B and C numbers for a single-phase
// test.
std::string TestTtrModel::getRatioB() const {
    return isSinglePhase() ? kNoPhase : UnitFormatHelper::format(turnsRatioB) + " : 1";
}

std::string TestTtrModel::getRatioC() const {
    return isSinglePhase() ? kNoPhase : UnitFormatHelper::format(turnsRatioC) + " : 1";
}

std::string TestTtrModel::getDeviationA() const {
    return NumberExtension::getUnitPercentTwoDecimal(deviationPhaseA);
}

std::string TestTtrModel::getDeviationB() const {
    return isSinglePhase() ? kNoPhase : NumberExtension::getUnitPercentTwoDecimal(deviationPhaseB);
}

std::string TestTtrModel::getDeviationC() const {
    return isSinglePhase() ? kNoPhase : NumberExtension::getUnitPercentTwoDecimal(deviationPhaseC);
}

std::string TestTtrModel::getContinuityResultTitle() const {
    // The default mode includes continuity, so a record without settings reports a continuity
    // result, and that reads as a failure until isContinuityOk is set.
    const TtrTestRatioModeEnum mode = settings ? settings->testMode : TestTtrSettingsModel().testMode;
    if (mode == TtrTestRatioModeEnum::turnsRatio) {
        return "--";  // continuity was not tested in this mode
    }
    return isContinuityOk ? "A, B e C verificados com sucesso" : "Falha ao verificar A, B e C";
}

std::string TestTtrModel::getCurrentAppliedUnit() const {
    // The magnitude picks the unit; the sign stays in the text.
    if (std::abs(currentApplied) >= 1.0) {
        // The stored value is already in mA: -1.5 has magnitude 1.5 and stays in mA.
        return NumberExtension::formatFixed(currentApplied, 2) + " mA";
    }
    return NumberExtension::formatFixed(currentApplied * 1000.0, 2) + " \u00B5A";
}

std::string TestTtrModel::getBoardDataTitle() const {
    const TestTtrSettingsModel defaults;
    // Binds to the record's settings or to the local defaults without a copy. Voltages 8000 and
    // 120 give "8000V | 120V"; absent settings give "0V | 0V".
    const auto& s = settings ? *settings : defaults;
    return std::to_string(s.primaryVoltage) + "V | " + std::to_string(s.secondaryVoltage) + "V";
}

}  // namespace zelmor
