/*
 * Copies a milliohmmeter report and then gives the copy its own test records.
 */
#include "domain/models/report_milliohmmeter_model.h"

namespace zelmor {

std::shared_ptr<ReportModel> ReportMilliohmmeterModel::clone() const {
    auto copy = std::make_shared<ReportMilliohmmeterModel>(*this);
    copy->detachTests();
    return copy;
}

}  // namespace zelmor
