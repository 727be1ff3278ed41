#include "ui/report/report_generation.h"

#include "report/pdf_service.h"

namespace zelmor {

void generateReportPdf(const ReportPtr& report) {
    PdfService::instance().generateReport(*report, report->kind());
}

}  // namespace zelmor
