#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "domain/enums/unit_scale_enum.h"
#include "domain/models/test_model.h"

namespace zelmor {

struct TestMegohmmeterDataModel {
    std::int64_t time = 0;   // seconds since the start of the run
    double voltage = 0.0;    // volts
    double current = 0.0;    // amperes
    double resistance = 0.0; // ohms

    Json toJson() const;
};

struct TestMegohmmeterSettingsModel {
    std::int64_t voltageMax = 0;
    std::int64_t stepVoltage = 0;
    std::int64_t stepTime = 0;
    std::int64_t resistance = 0;
    std::int64_t polarizationIndexRatioA = 0;
    std::int64_t polarizationIndexRatioB = 0;
    std::int64_t dielectricAbsorptionRatioA = 1;
    std::int64_t dielectricAbsorptionRatioB = 10;
    double materialTemperature = 20.0;
    bool isCapacitanceMeasureEnabled = false;
    bool isDDMeasureEnabled = false;
    bool isMaterialTemperatureEnabled = false;
    bool isResistanceMinimum = false;
    UnitScaleEnum resistanceScale = UnitScaleEnum::kilo;

    static TestMegohmmeterSettingsModel fromJson(const Json& json);
    Json toJson() const;
    void updateFromClone(const TestMegohmmeterSettingsModel& clone) { *this = clone; }
};

class TestMegohmmeterModel : public TestModel {
public:
    double polarizationIndex = 0.0;
    double dielectricAbsorptionRatio = 0.0;
    double dielectricDischarge = 0.0;
    double capacitance = 0.0;
    double insulationResistance20O = 0.0;
    double insulationResistance20S = 0.0;
    double insulationResistance40O = 0.0;
    double insulationResistance40S = 0.0;
    double svt = 0.0;
    std::shared_ptr<std::vector<TestMegohmmeterDataModel>> data =
        std::make_shared<std::vector<TestMegohmmeterDataModel>>();
    std::optional<TestMegohmmeterSettingsModel> settings = TestMegohmmeterSettingsModel();
    QByteArray chartVoltageData;
    QByteArray chartCurrentData;
    QByteArray chartResistanceData;

    // Working data rebuilt by processScale, one entry per sample.
    std::vector<double> currentValues;     // mA
    std::vector<double> voltageValues;     // kV
    std::vector<double> resistanceValues;  // kΩ
    std::vector<std::string> currentUnits;
    std::vector<std::string> voltageUnits;
    std::vector<std::string> resistanceUnits;

    UnitScaleEnum _scaleCurrent = UnitScaleEnum::one;
    UnitScaleEnum _scaleVoltage = UnitScaleEnum::one;
    UnitScaleEnum _scaleResistance = UnitScaleEnum::one;


    DeviceTypeEnum kind() const override { return DeviceTypeEnum::megohmmeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;

    void processScale();

    std::string getFinalCurrentUnit() const;
    std::string getFinalVoltageUnit() const;
    std::string getFinalResistanceUnit() const;
    std::string getPolarizationIndex() const;
    std::string getDielectricAbsorptionRatio() const;
    std::string getDielectricDischarge() const;
    std::string getCapacitanceUnit() const;
    std::string getInsulationResistance20OUnit() const;
    std::string getInsulationResistance20SUnit() const;
    std::string getInsulationResistance40OUnit() const;
    std::string getInsulationResistance40SUnit() const;
    std::string getResistanceAverage() const;
    std::string getResistanceMax() const;
    std::string getResistanceMin() const;
};

}  // namespace zelmor
