/*
 * Supplies the ground meter's own rows and leaves the page layout to
 * ReportPdfService::placeGridPerTest, which receives testRows as a callback along with the height
 * limit for the first test.
 */
#include "report/kinds/ground_meter_pdf_service.h"

#include "domain/format/number_extension.h"

namespace zelmor {

namespace {

// Below this the first test's grid starts on a fresh page.
constexpr double kFirstTestMinHeight = 250;

}  // namespace

void GroundMeterPdfService::generate(PdfController& pdf, const ReportGroundMeterModel& report) {
    ReportPdfService::placeGridPerTest<TestGroundMeterModel>(pdf, report, kFirstTestMinHeight,
                                                             &testRows);
}

ReportPdfService::Rows GroundMeterPdfService::testRows(const TestGroundMeterModel& test) {
    // Only the first label depends on the test type: groundMeterResistance gives "Resistência
    // média", any other type "Resistividade". The remaining rows are listed for every test.
    return {
        {test.type == TestTypeEnum::groundMeterResistance ? "Resistência média" : "Resistividade",
         test.getRResultForTestType()},
        {"Distância", NumberExtension::getUnitMeter(test.distance)},
        {"Frequência", std::string(enumDisplay(test.frequency))},
        {"270Hz", test.getResistance270HzUnit()},
        {"570Hz", test.getResistance570HzUnit()},
        {"870Hz", test.getResistance870HzUnit()},
        {"1170Hz", test.getResistance1170HzUnit()},
        {"1470Hz", test.getResistance1470HzUnit()},
    };
}

}  // namespace zelmor
