#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "domain/enums/unit_scale_enum.h"
#include "domain/models/scaled_series.h"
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
    // The samples, unchanging once read: copies of the record share them, so a clone for a
    // worker costs a pointer, not the samples.
    std::shared_ptr<const std::vector<TestMegohmmeterDataModel>> data =
        std::make_shared<const std::vector<TestMegohmmeterDataModel>>();
    std::optional<TestMegohmmeterSettingsModel> settings = TestMegohmmeterSettingsModel();
    QByteArray chartVoltageData;
    QByteArray chartCurrentData;
    QByteArray chartResistanceData;

    // The scaled series of the samples, made once by processScale when the log is read and
    // shared unchanged by copies of the record: current in mA, voltage in kV, resistance in kΩ.
    std::shared_ptr<const DerivedSeries> series = DerivedSeries::none();

    const std::vector<double>& currentValues() const { return series->current.values(); }
    const std::vector<double>& voltageValues() const { return series->voltage.values(); }
    const std::vector<double>& resistanceValues() const { return series->resistance.values(); }
    ScaledTexts currentUnits() const { return ScaledTexts(series->current); }
    ScaledTexts voltageUnits() const { return ScaledTexts(series->voltage); }
    ScaledTexts resistanceUnits() const { return ScaledTexts(series->resistance); }
    UnitScaleEnum _scaleCurrent() const { return series->current.scale(); }
    UnitScaleEnum _scaleVoltage() const { return series->voltage.scale(); }
    UnitScaleEnum _scaleResistance() const { return series->resistance.scale(); }

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::megohmmeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;
    std::shared_ptr<const DerivedSeries> derivedSeries() const override { return series; }
    std::vector<double> sampleTimes() const override;

    // Sets the samples and their scaled series together, in one step.
    void setSamples(std::vector<TestMegohmmeterDataModel> samples);
    // Derives the scaled series from the samples (setSamples does it).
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
