#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// Hands a filled report to the PDF service, which asks for the folder, shows "Gerando
// relatório" while the worker composes the file, tells the user how it went and opens the PDF.
// The wizard calls it only while no other generation is under way.
void generateReportPdf(const ReportPtr& report);

}  // namespace zelmor
