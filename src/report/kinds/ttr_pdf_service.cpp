/*
 * Composes a TTR report by handing testRows to the shared per-test grid routine, which places the
 * tests with it. The rows depend on the test alone: three from its settings, then more chosen by
 * its type.
 */
#include "report/kinds/ttr_pdf_service.h"

namespace zelmor {

namespace {

// Below this the first test's grid starts on a fresh page.
constexpr double kFirstTestMinHeight = 150;

}  // namespace

void TtrPdfService::generate(PdfController& pdf, const ReportTtrModel& report) {
    ReportPdfService::placeGridPerTest<TestTtrModel>(pdf, report, kFirstTestMinHeight, &testRows);
}

ReportPdfService::Rows TtrPdfService::testRows(const TestTtrModel& test) {
    // Missing settings are replaced by default-constructed ones, so the three rows below are
    // present in both cases.
    const TestTtrSettingsModel settings = test.settings.value_or(TestTtrSettingsModel());
    ReportPdfService::Rows rows = {
        {"Transformador", std::string(enumDisplay(settings.transformerType))},
        {"Filtro", std::string(enumDisplay(settings.filter))},
        {"Modo de teste", std::string(enumDisplay(settings.testMode))},
    };
    // The type decides the length: a ttrCt test ends with 3 + 2 = 5 rows, a ttrVtPt test with 3 +
    // 9 = 12, and another type keeps the first three. The applied current follows the ratio in the
    // first case but comes before the ratios in the second, so the two lists are kept apart.
    if (test.type == TestTypeEnum::ttrCt) {
        rows.insert(rows.end(), {
                                    {"Relação de espiras A", test.getRatioA()},
                                    {"Corrente aplicada", test.getCurrentAppliedUnit()},
                                });
    } else if (test.type == TestTypeEnum::ttrVtPt) {
        rows.insert(rows.end(), {
                                    {"Corrente aplicada", test.getCurrentAppliedUnit()},
                                    {"Dados da placa", test.getBoardDataTitle()},
                                    {"Relação de espiras A", test.getRatioA()},
                                    {"Desvio percentual A", test.getDeviationA()},
                                    {"Relação de espiras B", test.getRatioB()},
                                    {"Desvio percentual B", test.getDeviationB()},
                                    {"Relação de espiras C", test.getRatioC()},
                                    {"Desvio percentual C", test.getDeviationC()},
                                    {"Relação de continuidade", test.getContinuityResultTitle()},
                                });
    }
    return rows;
}

}  // namespace zelmor
