#include "report/kinds/milliohmmeter_pdf_service.h"

namespace zelmor {

namespace {

// Below this the first test's grid starts on a fresh page.
constexpr double kFirstTestMinHeight = 150;

}  // namespace

void MilliohmmeterPdfService::generate(PdfController& pdf, const ReportMilliohmmeterModel& report) {
    ReportPdfService::placeGridPerTest<TestMilliohmmeterModel>(pdf, report, kFirstTestMinHeight,
                                                               &testRows);
}

ReportPdfService::Rows MilliohmmeterPdfService::testRows(const TestMilliohmmeterModel& test) {
    return {
        {"Resistência", test.getResistanceUnit()},
        {"Corrente", test.getCurrentUnit()},
    };
}

}  // namespace zelmor
