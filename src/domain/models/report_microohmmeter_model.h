#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// A report over microohmmeter tests, with the switches that choose which of each test's chart
// and table go into the PDF.
class ReportMicroohmmeterModel : public ReportModel {
public:
    explicit ReportMicroohmmeterModel(TestList reportTests = {})
        : ReportModel(std::move(reportTests)) {}

    bool hasChartResistance = true;
    bool hasChartCurrent = true;
    bool hasTableResult = true;

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::microohmmeter; }
    std::shared_ptr<ReportModel> clone() const override;
    Json toJson() const override;
};

}  // namespace zelmor
