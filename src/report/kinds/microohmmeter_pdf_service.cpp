/*
 * Lays out the tests of a microohmmeter report after the common sections. The tests follow in the
 * report's order, and each one places its information grid, charts, optional sample table and
 * verdict through the same controller, so the order of the calls is the order on the pages. The
 * grid's own rows come from the test's settings alone, the other sections from its recorded data
 * and the report's switches.
 */
#include "report/kinds/microohmmeter_pdf_service.h"

#include "domain/format/number_extension.h"
#include "domain/format/unit_format_helper.h"
#include "report/kinds/sampled_test_sections.h"

namespace zelmor {

namespace {

// Below this a test starts on a fresh page.
constexpr double kTestMinHeight = 500;

}  // namespace

void MicroohmmeterPdfService::generate(PdfController& pdf, const ReportMicroohmmeterModel& report) {
    ReportPdfService::placeCommonSections(pdf, report);
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        // Checked before each test's first section, the first test included, so a test is moved as
        // it starts; nothing in this loop moves its later sections.
        pdf.addBlankPageIfLessThan(kTestMinHeight);
        _buildTestResultData(pdf, report, i);
    }
}

ReportPdfService::Rows MicroohmmeterPdfService::testRows(const TestMicroohmmeterModel& test) {
    // A test without settings is shown with the default-constructed ones, so the grid gets the
    // same four rows either way.
    const TestMicroohmmeterSettingsModel settings =
        test.settings.value_or(TestMicroohmmeterSettingsModel());
    return {
        {"Corrente configurada", std::string(enumDisplay(settings.current))},
        {"Material medido", std::string(enumDisplay(settings.materialType))},
        {"Temperatura de referência",
         NumberExtension::getUnitCelsius(settings.materialTemperature)},
        {"Temperatura do ambiente", NumberExtension::getUnitCelsius(settings.ambientTemperature)},
    };
}

void MicroohmmeterPdfService::_buildTestResultData(PdfController& pdf,
                                                   const ReportMicroohmmeterModel& report,
                                                   std::size_t index) {
    // The index must be below tests.size(), since operator[] does not check it.
    const auto& test = testAs<TestMicroohmmeterModel>(*report.tests[index]);
    ReportPdfService::placeTestInfo(pdf, report, index, testRows(test));
    SampledTestSections::placeCharts(
        pdf, {{report.hasChartResistance, "Resistência x Tempo", test.chartResistanceData},
              {report.hasChartCurrent, "Corrente x Tempo", test.chartCurrentData}});
    // The samples are formatted only when the switch is on.
    if (report.hasTableResult) {
        _handleTestResultTable(pdf, test);
    }
    VerdictSection::placeForTest(pdf, report, index);
}

void MicroohmmeterPdfService::_handleTestResultTable(PdfController& pdf,
                                                     const TestMicroohmmeterModel& test) {
    std::vector<std::array<std::string, 3>> rows;
    rows.reserve(test.data->size());
    for (std::size_t k = 0; k < test.data->size(); ++k) {
        const TestMicroohmmeterDataModel& sample = (*test.data)[k];
        // The time comes from the sample's position k, not from the record, so the loop must visit
        // the samples in order and skip none.
        rows.push_back({SampledTestSections::sampleTime(k),
                        UnitFormatHelper::formatResistance(sample.resistance),
                        UnitFormatHelper::formatCurrent(sample.current)});
    }
    // The titles stand in the order of the cells pushed above; change both together.
    SampledTestSections::placeSampleTable(
        pdf, buildGridThreeColumns(rows, {"Tempo", "Resistência", "Corrente"}));
}

}  // namespace zelmor
