/*
 * Copies a megohmmeter report together with its tests, and writes it to JSON as the shared fields
 * followed by its six switches.
 */
#include "domain/models/report_megohmmeter_model.h"

namespace zelmor {

std::shared_ptr<ReportModel> ReportMegohmmeterModel::clone() const {
    auto copy = std::make_shared<ReportMegohmmeterModel>(*this);
    // Until this call the copy still points at the original's test records.
    copy->detachTests();
    return copy;
}

Json ReportMegohmmeterModel::toJson() const {
    Json json = baseJson();
    json["hasChartResistance"] = hasChartResistance;
    json["hasChartVoltage"] = hasChartVoltage;
    json["hasChartCurrent"] = hasChartCurrent;
    json["hasTableResult"] = hasTableResult;
    json["hasTableTests"] = hasTableTests;
    json["hasChartResistancePerTests"] = hasChartResistancePerTests;
    return json;
}

}  // namespace zelmor
