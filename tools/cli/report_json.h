#pragma once

#include <string_view>

#include "domain/enums/enum_table.h"
#include "domain/models/report_model.h"

namespace zelmor::cli {

// Fills the report's own fields from the report record's JSON form (id, name, comment, the two
// companies, operator, equipmentUnderTest, images, performedAt, createdAt, updatedAt and the
// kind's switches or locationTested). Every key is optional: a missing or null key keeps the
// record's default. `tests` is not read: the tests come from the logs. A value of the wrong type is
// an ArgumentError whose message starts with the key's path ("clientCompany.address.city: ..."), a
// date that does not read a FormatError named the same way.
void readReportJson(ReportModel& report, const Json& json);

// The same from the text of a report file: JSON nested deeper than a report holds is refused
// before anything walks it, and text that is not JSON is a FormatError ("not JSON: ...").
void readReportText(ReportModel& report, std::string_view text);

}  // namespace zelmor::cli
