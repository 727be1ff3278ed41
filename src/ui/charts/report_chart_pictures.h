#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// Draws the chart pictures a report embeds and stores them as PNG on the report's test records
// (and, for the comparison of several megohmmeter tests, on the report), as they are before a
// report is composed. Only the charts whose switch is on are drawn; a test without samples gets
// empty bytes, which leave its chart out of the PDF. Kinds without charts are left as they are.
// GUI thread only (a QApplication must exist).
void renderReportChartPictures(ReportModel& report);

}  // namespace zelmor
