#pragma once

#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "report/report_pdf_service.h"

namespace zelmor {

class MilliohmmeterPdfService {
public:
    // The common sections, then each test's information grid with the rows below.
    static void generate(PdfController& pdf, const ReportMilliohmmeterModel& report);
    // The kind's rows of a test's information grid, after the common ones.
    static ReportPdfService::Rows testRows(const TestMilliohmmeterModel& test);
};

}  // namespace zelmor
