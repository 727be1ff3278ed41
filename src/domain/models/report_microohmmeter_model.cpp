/*
 * Clones a microohmmeter report with its own test records, and adds its three section switches to
 * the common JSON.
 */
#include "domain/models/report_microohmmeter_model.h"

namespace zelmor {

std::shared_ptr<ReportModel> ReportMicroohmmeterModel::clone() const {
    auto copy = std::make_shared<ReportMicroohmmeterModel>(*this);
    // The member-wise copy alone would leave both reports sharing their tests.
    copy->detachTests();
    return copy;
}

Json ReportMicroohmmeterModel::toJson() const {
    Json json = baseJson();
    json["hasChartResistance"] = hasChartResistance;
    json["hasChartCurrent"] = hasChartCurrent;
    json["hasTableResult"] = hasTableResult;
    return json;
}

}  // namespace zelmor
