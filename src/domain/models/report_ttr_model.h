#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// A report over TTR tests. It has no switches: every test prints the same sections.
class ReportTtrModel : public ReportModel {
public:
    explicit ReportTtrModel(TestList reportTests = {}) : ReportModel(std::move(reportTests)) {}

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::ttr; }
    std::shared_ptr<ReportModel> clone() const override;
};

}  // namespace zelmor
