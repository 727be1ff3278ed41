#pragma once

#include <functional>

#include "domain/models/report_model.h"

class QObject;

namespace zelmor {

// Draws the chart pictures a report embeds and stores them as PNG where the kind's report
// content says (each test's picture slots and, for the comparison of several megohmmeter tests,
// the report's), in the report's locale whatever the screens show, as they are before a report
// is composed. Only the charts whose switch is on are drawn; a test without samples gets empty
// bytes, which leave its chart out of the PDF, and the slot of a chart switched off is emptied.
// Kinds without charts are left as they are. GUI thread only (a QApplication must exist).
void renderReportChartPictures(ReportModel& report);

// The same, one picture per turn of the event loop so that the window stays alive while many
// are drawn; then `done` runs. Nothing more is drawn, and `done` never runs, once `context` is
// gone. The report is kept alive until then.
void renderReportChartPicturesThen(const ReportPtr& report, QObject* context,
                                   std::function<void()> done);

}  // namespace zelmor
