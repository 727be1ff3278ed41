#pragma once

#include <QByteArray>

#include "domain/models/report_model.h"

namespace zelmor {

// A report over megohmmeter tests, with the switches that choose the per-test charts and
// table and, for several tests, the table and chart that compare them.
class ReportMegohmmeterModel : public ReportModel {
public:
    explicit ReportMegohmmeterModel(TestList reportTests = {})
        : ReportModel(std::move(reportTests)) {}

    bool hasChartResistance = true;
    bool hasChartVoltage = true;
    bool hasChartCurrent = true;
    bool hasTableResult = true;
    bool hasTableTests = true;
    bool hasChartResistancePerTests = true;
    // PNG of the merged resistance chart, rendered before generation; empty when there is none.
    // Not in JSON: it is a rendering, not a fact of the report.
    QByteArray chartMergedTestsData;

    DeviceTypeEnum kind() const override { return DeviceTypeEnum::megohmmeter; }
    std::shared_ptr<ReportModel> clone() const override;
    Json toJson() const override;
};

}  // namespace zelmor
