/*
 * Copies a ground meter report as its own derived type, and adds the tested place to the base
 * report's JSON.
 */
#include "domain/models/report_ground_meter_model.h"

namespace zelmor {

std::shared_ptr<ReportModel> ReportGroundMeterModel::clone() const {
    auto copy = std::make_shared<ReportGroundMeterModel>(*this);
    copy->detachTests();
    return copy;
}

Json ReportGroundMeterModel::toJson() const {
    Json json = baseJson();
    json["locationTested"] = locationTested;
    return json;
}

}  // namespace zelmor
