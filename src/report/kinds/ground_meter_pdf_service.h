#pragma once

#include "domain/models/report_ground_meter_model.h"
#include "domain/models/test_ground_meter_model.h"
#include "report/report_pdf_service.h"

namespace zelmor {

class GroundMeterPdfService {
public:
    // The common sections, then each test's information grid with the rows below.
    static void generate(PdfController& pdf, const ReportGroundMeterModel& report);
    // The kind's rows of a test's information grid, after the common ones.
    static ReportPdfService::Rows testRows(const TestGroundMeterModel& test);
};

}  // namespace zelmor
