#pragma once

#include <string>
#include <vector>

#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "report/report_pdf_service.h"

namespace zelmor {

class MegohmmeterPdfService {
public:
    // The common sections; with two or more tests their comparison; then per test its
    // information grid, the chart pictures and the sample table that the switches ask for, and
    // its final results.
    static void generate(PdfController& pdf, const ReportMegohmmeterModel& report);

    // The kind's rows of a test's information grid, after the common ones.
    static ReportPdfService::Rows testRows(const TestMegohmmeterModel& test);
    // The rows of "Resultados finais", before the grid drops the empty values.
    static ReportPdfService::Rows finalResultRows(const TestMegohmmeterModel& test);

private:
    static void _handleMultipleTestsResults(PdfController& pdf,
                                            const ReportMegohmmeterModel& report);
    static void _buildTestResultData(PdfController& pdf, const ReportMegohmmeterModel& report,
                                     std::size_t index);
    static PdfBlock _buildTestFinalResult(const TestMegohmmeterModel& test);
};

}  // namespace zelmor
