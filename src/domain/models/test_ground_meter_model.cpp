/*
 * Carries a ground meter record's results, copies them between records, writes them to JSON and
 * formats them for display. The stored numbers stay raw; the getters for the single frequencies
 * and for the distance show a zero as dashes. The test type decides whether the main result is the
 * average resistance or the resistivity.
 */
#include "domain/models/test_ground_meter_model.h"

#include <QString>

#include "domain/format/number_extension.h"
#include "domain/format/unit_format_helper.h"

namespace zelmor {

namespace {
// A frequency the instrument did not measure is stored as 0.
std::string resistanceOrDashes(double value) {
    return value == 0.0 ? std::string("--") : UnitFormatHelper::formatUnit(value);
}
}  // namespace

std::shared_ptr<TestModel> TestGroundMeterModel::clone() const {
    auto copy = std::make_shared<TestGroundMeterModel>(*this);
    copy->detachBase();
    return copy;
}

Json TestGroundMeterModel::toJson() const {
    // The numbers go out as stored, resistances in kilo-ohms and an unmeasured frequency as 0, not
    // as dashes.
    Json json = baseJson();
    json["resistanceAverage"] = resistanceAverage;
    json["resistivity"] = resistivity;
    json["voltage"] = voltage;
    json["resistance270Hz"] = resistance270Hz;
    json["resistance570Hz"] = resistance570Hz;
    json["resistance870Hz"] = resistance870Hz;
    json["resistance1170Hz"] = resistance1170Hz;
    json["resistance1470Hz"] = resistance1470Hz;
    json["distance"] = distance;
    json["frequency"] = enumToJson(frequency);
    return json;
}

// Copies field by field, so a field added to the class has to be added here as well as in toJson.
void TestGroundMeterModel::updateFromClone(const TestModel& cloneBase) {
    const auto& clone = cloneOfSameKind(*this, cloneBase);
    resistanceAverage = clone.resistanceAverage;
    resistivity = clone.resistivity;
    voltage = 0.0;  // no log field carries it
    resistance270Hz = clone.resistance270Hz;
    resistance570Hz = clone.resistance570Hz;
    resistance870Hz = clone.resistance870Hz;
    resistance1170Hz = clone.resistance1170Hz;
    resistance1470Hz = clone.resistance1470Hz;
    distance = clone.distance;
    frequency = clone.frequency;
    copyBaseFrom(clone);
}

std::string TestGroundMeterModel::getResistance270HzUnit() const {
    return resistanceOrDashes(resistance270Hz);
}
std::string TestGroundMeterModel::getResistance570HzUnit() const {
    return resistanceOrDashes(resistance570Hz);
}
std::string TestGroundMeterModel::getResistance870HzUnit() const {
    return resistanceOrDashes(resistance870Hz);
}
std::string TestGroundMeterModel::getResistance1170HzUnit() const {
    return resistanceOrDashes(resistance1170Hz);
}
std::string TestGroundMeterModel::getResistance1470HzUnit() const {
    return resistanceOrDashes(resistance1470Hz);
}

// Soil resistivity is a resistance times a length: the instrument's number in thousands of
// ohm-metres, never in kilo-ohms.
std::string TestGroundMeterModel::getRResultForTestType() const {
    if (isResistanceTest()) {
        return UnitFormatHelper::formatUnit(resistanceAverage);
    }
    // Any type other than the resistance test ends here. The length unit is appended to the
    // finished text, so "kΩ" at its end reads "kΩ·m".
    return UnitFormatHelper::formatUnit(resistivity) + "·m";
}

bool TestGroundMeterModel::isResistanceTest() const {
    return type == TestTypeEnum::groundMeterResistance;
}

std::string TestGroundMeterModel::getDistanceText() const {
    return distance == 0 ? std::string("--") : NumberExtension::getUnitMeter(distance);
}

std::string TestGroundMeterModel::getFrequencyText() const {
    return std::string(enumDisplay(frequency));
}

std::string TestGroundMeterModel::getMeasurementTitle() const {
    // Worked on as a QString because the names hold accented letters, whose case a byte-wise
    // change would not handle.
    QString title = QString::fromUtf8(enumDisplay(type).data(),
                                      static_cast<qsizetype>(enumDisplay(type).size()));
    title.remove(QStringLiteral("Ensaio"));
    // Removes only the first blank, the one left where the word was cut: "Ensaio Resistência"
    // becomes " Resistência", then "Resistência". Later blanks stay.
    const qsizetype blank = title.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        title.remove(blank, 1);
    }
    if (!title.isEmpty()) {
        // Upper case for the first letter and lower case for the rest, whatever the enum's name
        // uses.
        title = title.left(1).toUpper() + title.mid(1).toLower();
    }
    return title.toStdString();
}

}  // namespace zelmor
