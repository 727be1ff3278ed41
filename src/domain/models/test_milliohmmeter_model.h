/*
 * Declares the record for a test with one result: two plain numbers on top of the base fields,
 * with derivedSeries left at the base's null because nothing is sampled.
 */
#pragma once

#include <string>

#include "domain/models/test_model.h"

namespace zelmor {

class TestMilliohmmeterModel : public TestModel {
public:
    double current = 0.0;     // amperes
    double resistance = 0.0;  // ohms (the log holds milliohms)


    DeviceTypeEnum kind() const override { return DeviceTypeEnum::milliohmmeter; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;

    std::string getResistanceUnit() const;
    std::string getCurrentUnit() const;
};

}  // namespace zelmor
