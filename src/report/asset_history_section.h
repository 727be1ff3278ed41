#pragma once

namespace zelmor {

class PdfController;
class ReportModel;

// "Histórico do ativo": after the tests' results, each asset of the report with its tests over
// the years (date, figures and their changes, verdict, calibration) and the trend chart of each
// figure. The report carries the histories ready to print (texts and chart pictures made on the
// screen side); nothing is placed when the report leaves them out.
namespace AssetHistorySection {

void place(PdfController& pdf, const ReportModel& report);

}  // namespace AssetHistorySection

}  // namespace zelmor
