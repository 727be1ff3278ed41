/*
 * Duplicates a TTR report, cloning its test records after the member-wise copy.
 */
#include "domain/models/report_ttr_model.h"

namespace zelmor {

std::shared_ptr<ReportModel> ReportTtrModel::clone() const {
    auto copy = std::make_shared<ReportTtrModel>(*this);
    copy->detachTests();
    return copy;
}

}  // namespace zelmor
