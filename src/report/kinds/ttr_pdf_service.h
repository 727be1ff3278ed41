#pragma once

#include "domain/models/report_ttr_model.h"
#include "domain/models/test_ttr_model.h"
#include "report/report_pdf_service.h"

namespace zelmor {

class TtrPdfService {
public:
    // The common sections, then each test's information grid with the rows below.
    static void generate(PdfController& pdf, const ReportTtrModel& report);
    // The kind's rows of a test's information grid, after the common ones.
    static ReportPdfService::Rows testRows(const TestTtrModel& test);
};

}  // namespace zelmor
