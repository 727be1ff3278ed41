#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "domain/enums/test_option_enums.h"
#include "domain/enums/unit_scale_enum.h"
#include "domain/models/scaled_series.h"
#include "domain/models/test_model.h"

namespace zelmor {

struct TestMicroohmmeterDataModel {
    std::int64_t time = 0;    // seconds since the start of the run
    double current = 0.0;     // amperes
    double resistance = 0.0;  // ohms

    Json toJson() const;
};

struct TestMicroohmmeterSettingsModel {
    double resistanceMax = 100.0;
    double materialTemperature = 25.0;
    double ambientTemperature = 25.0;
    double materialCoefficient = 0.0;
    MicroohmmeterCurrentOptionEnum current = MicroohmmeterCurrentOptionEnum::oneMilli;
    MicroohmmeterCurrentOptionEnum currentLimit = MicroohmmeterCurrentOptionEnum::oneMilli;
    bool isMaxResistanceEnabled = false;
    bool isCurrentBidirectionalEnabled = false;
    bool isMeasureTimeEnabled = false;
    bool isMaterialCharacteristicEnabled = false;
    bool isAbove100A = false;
    MaterialTypeEnum materialType = MaterialTypeEnum::copper;
    UnitScaleEnum resistanceScale = UnitScaleEnum::kilo;

    static TestMicroohmmeterSettingsModel fromJson(const Json& json);
    Json toJson() const;
    void updateFromClone(const TestMicroohmmeterSettingsModel& clone) { *this = clone; }
};

class TestMicroohmmeterModel : public TestModel {
public:
    // The samples, unchanging once read: copies of the record share them, so a clone for a
    // worker costs a pointer, not the samples.
    std::shared_ptr<const std::vector<TestMicroohmmeterDataModel>> data =
        std::make_shared<const std::vector<TestMicroohmmeterDataModel>>();
    std::optional<TestMicroohmmeterSettingsModel> settings = TestMicroohmmeterSettingsModel();
    QByteArray chartCurrentData;
    QByteArray chartResistanceData;

    // The scaled series of the samples, made once by processScale when the log is read and
    // shared unchanged by copies of the record; their scales follow the run's current.
    std::shared_ptr<const DerivedSeries> series = DerivedSeries::none();

    const std::vector<double>& currentValues() const { return series->current.values(); }
    const std::vector<double>& resistanceValues() const { return series->resistance.values(); }
    ScaledTexts currentUnits() const { return ScaledTexts(series->current); }
    ScaledTexts resistanceUnits() const { return ScaledTexts(series->resistance); }
    UnitScaleEnum _scaleCurrent() const { return series->current.scale(); }
    UnitScaleEnum _scaleResistance() const { return series->resistance.scale(); }

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::microohmmeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;
    std::shared_ptr<const DerivedSeries> derivedSeries() const override { return series; }
    std::vector<double> sampleTimes() const override;

    // Sets the samples and their scaled series together, in one step.
    void setSamples(std::vector<TestMicroohmmeterDataModel> samples);
    // Derives the scaled series from the samples (setSamples does it).
    void processScale();

    std::string getFinalCurrentUnit() const;
    std::string getFinalResistanceUnit() const;
};

}  // namespace zelmor
