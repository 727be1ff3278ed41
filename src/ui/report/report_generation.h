#pragma once

#include "domain/models/report_model.h"

namespace zelmor {

// Hands a filled report to the PDF service, which asks for the folder and shows "Gerando
// relatório"; the report's chart pictures are then drawn (those its switches ask for, in the
// report's language) and waited for, the worker composes the file, and the user is told how it
// went and sees the PDF. The wizard calls it only while no other generation is under way.
void generateReportPdf(const ReportPtr& report);

}  // namespace zelmor
