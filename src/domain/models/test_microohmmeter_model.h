#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "domain/enums/test_option_enums.h"
#include "domain/enums/unit_scale_enum.h"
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
    std::shared_ptr<std::vector<TestMicroohmmeterDataModel>> data =
        std::make_shared<std::vector<TestMicroohmmeterDataModel>>();
    std::optional<TestMicroohmmeterSettingsModel> settings = TestMicroohmmeterSettingsModel();
    QByteArray chartCurrentData;
    QByteArray chartResistanceData;

    std::vector<double> currentValues;
    std::vector<double> resistanceValues;
    std::vector<std::string> currentUnits;
    std::vector<std::string> resistanceUnits;

    UnitScaleEnum _scaleCurrent = UnitScaleEnum::one;
    UnitScaleEnum _scaleResistance = UnitScaleEnum::one;


    DeviceTypeEnum kind() const override { return DeviceTypeEnum::microohmmeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;

    void processScale();

    std::string getFinalCurrentUnit() const;
    std::string getFinalResistanceUnit() const;
};

}  // namespace zelmor
