#pragma once

#include <string>

#include "domain/enums/test_option_enums.h"
#include "domain/models/test_model.h"

namespace zelmor {

// All resistances are kilo-ohms: the reader divides the log's ohms by 1000.
class TestGroundMeterModel : public TestModel {
public:
    double resistanceAverage = 0.0;
    double resistivity = 0.0;
    double voltage = 0.0;  // no log field fills it
    double resistance270Hz = 0.0;
    double resistance570Hz = 0.0;
    double resistance870Hz = 0.0;
    double resistance1170Hz = 0.0;
    double resistance1470Hz = 0.0;
    std::int64_t distance = 0;  // metres; 0 when not given
    GroundMeterFrequencyEnum frequency = GroundMeterFrequencyEnum::scan;


    DeviceTypeEnum kind() const override { return DeviceTypeEnum::groundMeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;

    std::string getResistance270HzUnit() const;
    std::string getResistance570HzUnit() const;
    std::string getResistance870HzUnit() const;
    std::string getResistance1170HzUnit() const;
    std::string getResistance1470HzUnit() const;
    // The average resistance (kΩ) of a resistance test, else the resistivity (kΩ·m).
    std::string getRResultForTestType() const;
    // Whether the main result is an electrode's resistance rather than the soil's resistivity.
    bool isResistanceTest() const;
    std::string getDistanceText() const;
    std::string getFrequencyText() const;
    // "Resistência" or "Resistividade": the kind's name without "Ensaio".
    std::string getMeasurementTitle() const;
};

}  // namespace zelmor
