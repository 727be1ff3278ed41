/*
 * Declares the turns ratio record and its settings: raw results per phase as plain numbers, with
 * methods that format them on demand. Nothing formatted is cached, so a changed field or setting
 * shows in the next call.
 */
#pragma once

#include <optional>
#include <string>

#include "domain/enums/test_option_enums.h"
#include "domain/models/test_model.h"

namespace zelmor {

struct TestTtrSettingsModel {
    std::int64_t primaryVoltage = 0;
    std::int64_t secondaryVoltage = 0;
    TtrTestRatioModeEnum testMode = TtrTestRatioModeEnum::continuityTurnsRatio;
    TtrFilterEnum filter = TtrFilterEnum::fast;
    TransformerTypeEnum transformerType = TransformerTypeEnum::singlePhase;

    static TestTtrSettingsModel fromJson(const Json& json);
    Json toJson() const;
    // Replaces every field at once; mergeSettingsFromClone calls this when both records have
    // settings.
    void updateFromClone(const TestTtrSettingsModel& clone) { *this = clone; }
};

class TestTtrModel : public TestModel {
public:
    double currentApplied = 0.0;  // mA
    double turnsRatioA = 0.0;
    double turnsRatioB = 0.0;
    double turnsRatioC = 0.0;
    double deviationPhaseA = 0.0;
    double deviationPhaseB = 0.0;
    double deviationPhaseC = 0.0;
    bool isContinuityOk = false;
    // Starts filled with defaults but may be emptied, so code reading it must check first; toJson
    // then writes null.
    std::optional<TestTtrSettingsModel> settings = TestTtrSettingsModel();


    DeviceTypeEnum kind() const override { return DeviceTypeEnum::ttr; }
    std::shared_ptr<TestModel> clone() const override;
    Json toJson() const override;
    void updateFromClone(const TestModel& clone) override;

    bool isSinglePhase() const;
    std::string getRatioA() const;
    std::string getRatioB() const;
    std::string getRatioC() const;
    std::string getDeviationA() const;
    std::string getDeviationB() const;
    std::string getDeviationC() const;
    std::string getContinuityResultTitle() const;
    std::string getCurrentAppliedUnit() const;
    std::string getBoardDataTitle() const;
};

}  // namespace zelmor
