#pragma once

#include "domain/models/report_model.h"
#include "report/pdf_controller.h"

namespace zelmor {

// The sections that the kinds with sample series (megohmmeter, microohmmeter) share after a
// test's information grid, as the kind's report content describes them: its chart pictures
// and its full sample table.
namespace SampledTestSections {

// The test's chart pictures that the report's switches ask for, in the kind's order, each under
// its title; a picture that was not drawn (empty bytes) is left out with its title.
void placeCharts(PdfController& pdf, const ReportModel& report, const TestModel& test);

// The comparison of several tests' final resistances, when the kind has one, the report holds
// two tests or more and its switch is on.
void placeMergedChart(PdfController& pdf, const ReportModel& report);

// "Tabela de resultados completa" over the test's sample table, when the switch asks for it: the
// rows the result screen shows (the recorded time of each sample and its values in the screen's
// scales), under the report's column titles. The next block starts 40 below the table's end.
void placeSampleTable(PdfController& pdf, const ReportModel& report, const TestModel& test);

}  // namespace SampledTestSections

}  // namespace zelmor
