#pragma once

#include <string>

#include "domain/models/report_model.h"

namespace zelmor {

// A report over ground meter tests. Instead of equipment, the user names the place or plot
// where the grounding was measured.
class ReportGroundMeterModel : public ReportModel {
public:
    explicit ReportGroundMeterModel(TestList reportTests = {})
        : ReportModel(std::move(reportTests)) {}

    std::string locationTested;

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::groundMeter; }
    std::shared_ptr<ReportModel> clone() const override;
    Json toJson() const override;
};

}  // namespace zelmor
