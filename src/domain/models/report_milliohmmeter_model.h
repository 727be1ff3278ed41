#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// A report over milliohmmeter tests. It has no switches: every test prints the same sections.
class ReportMilliohmmeterModel : public ReportModel {
public:
    explicit ReportMilliohmmeterModel(TestList reportTests = {})
        : ReportModel(std::move(reportTests)) {}

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::milliohmmeter; }
    std::shared_ptr<ReportModel> clone() const override;
};

}  // namespace zelmor
