#pragma once

#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "report/report_pdf_service.h"

namespace zelmor {

class MicroohmmeterPdfService {
public:
    // The common sections, then per test its information grid and the chart pictures and sample
    // table that the switches ask for.
    static void generate(PdfController& pdf, const ReportMicroohmmeterModel& report);

    // The kind's rows of a test's information grid, after the common ones.
    static ReportPdfService::Rows testRows(const TestMicroohmmeterModel& test);

private:
    static void _buildTestResultData(PdfController& pdf, const ReportMicroohmmeterModel& report,
                                     std::size_t index);
};

}  // namespace zelmor
