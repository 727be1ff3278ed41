/*
 * Lays out the megohmmeter report: the common sections, a comparison when there are at least two
 * tests, then a block of its own for each test. The row functions only turn a test's figures into
 * label and text pairs, while the private functions decide the order on the page. All of them
 * append to the same PdfController, so the order of calls is the order in print.
 */
#include "report/kinds/megohmmeter_pdf_service.h"

#include "core/extensions/test_list_extension.h"
#include "domain/format/number_extension.h"
#include "domain/helpers/date_time_helper.h"
#include "report/kinds/sampled_test_sections.h"

namespace zelmor {

namespace {

// Below this a test, and the comparison of several tests, start on a fresh page.
constexpr double kTestMinHeight = 450;

}  // namespace

void MegohmmeterPdfService::generate(PdfController& pdf, const ReportMegohmmeterModel& report) {
    ReportPdfService::placeCommonSections(pdf, report);
    _handleMultipleTestsResults(pdf, report);
    // The position is passed on, not the test itself, because placeTestInfo and
    // VerdictSection::placeForTest take the report with an index.
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        pdf.addBlankPageIfLessThan(kTestMinHeight);
        _buildTestResultData(pdf, report, i);
    }
}

ReportPdfService::Rows MegohmmeterPdfService::testRows(const TestMegohmmeterModel& test) {
    return {
        {"Resistência mínima", test.getResistanceMin()},
        {"Resistência média", test.getResistanceAverage()},
        {"Resistência máxima", test.getResistanceMax()},
    };
}

ReportPdfService::Rows MegohmmeterPdfService::finalResultRows(const TestMegohmmeterModel& test) {
    using NumberExtension::getNoDecimal;
    using NumberExtension::getTwoDecimals;
    return {
        {"Duração real", DateTimeHelper::getStringHourFromInt(test.duration)},
        {"Índice de absorção dialética (D.A.I)", getTwoDecimals(test.dielectricAbsorptionRatio)},
        {"Resistência final", test.getFinalResistanceUnit()},
        {"Índice de polarização (P.I)", getTwoDecimals(test.polarizationIndex)},
        {"Corrente final", test.getFinalCurrentUnit()},
        {"Capacitância", test.getCapacitanceUnit()},
        {"Tensão final", test.getFinalVoltageUnit()},
        {"Dieletric Discharge (D.D)", getNoDecimal(test.dielectricDischarge)},
        {"RK20-O", test.getInsulationResistance20OUnit()},
        {"RK20-S", test.getInsulationResistance20SUnit()},
        {"RK40-O", test.getInsulationResistance40OUnit()},
        {"RK40-S", test.getInsulationResistance40SUnit()},
    };
}

void MegohmmeterPdfService::_handleMultipleTestsResults(PdfController& pdf,
                                                        const ReportMegohmmeterModel& report) {
    // With no test or a single one there is nothing to compare, so neither the table nor the
    // merged chart is placed.
    if (report.tests.size() < 2) {
        return;
    }
    pdf.addBlankPageIfLessThan(kTestMinHeight);
    if (report.hasTableTests) {
        // Headers, row cells and the last list go by column: eight headers, eight numbers. A new
        // column needs an entry in each.
        PdfTable table = VerdictSection::testsGrid(
            report, {"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI", "P.I"},
            TestListExtension::getMegohmmeterMergedTableData(report.tests),
            {2, 2, 2, 1, 1, 1, 1, 1});
        // The title sits directly on the table (no gap) and goes wherever its first rows go.
        table.lead = buildTitle("Tabela de ensaios");
        // The table is moved, so its title has to be attached before this call.
        pdf.addTableSync(std::move(table));
    }
    // Outside the condition above: the merged chart does not depend on hasTableTests.
    SampledTestSections::placeMergedChart(pdf, report);
}

void MegohmmeterPdfService::_buildTestResultData(PdfController& pdf,
                                                 const ReportMegohmmeterModel& report,
                                                 std::size_t index) {
    // The report holds its tests through pointers; testAs gives the megohmmeter view that the row
    // functions need.
    const auto& test = testAs<TestMegohmmeterModel>(*report.tests[index]);
    ReportPdfService::placeTestInfo(pdf, report, index, testRows(test));
    SampledTestSections::placeCharts(pdf, report, test);
    SampledTestSections::placeSampleTable(pdf, report, test);
    // The final results follow the charts and samples they sum up, and the verdict closes the
    // test.
    pdf.addSync(_buildTestFinalResult(test));
    VerdictSection::placeForTest(pdf, report, index);
}

PdfBlock MegohmmeterPdfService::_buildTestFinalResult(const TestMegohmmeterModel& test) {
    // "Duração real" is always there, so the grid is never empty.
    return ReportPdfService::titled("Resultados finais",
                                    buildKeyValueTwoGrid(finalResultRows(test)));
}

}  // namespace zelmor
