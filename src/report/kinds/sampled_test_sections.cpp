/*
 * Places the chart pictures, the comparison chart and the sample table by looking up the content
 * description of the report's kind. That description supplies the switches, titles, columns and
 * picture getters, so no kind is named here, and a section whose switch is off places nothing.
 */
#include "report/kinds/sampled_test_sections.h"

#include "core/extensions/report_content.h"
#include "core/extensions/test_result_view_data.h"
#include "report/pdf_blocks.h"

namespace zelmor::SampledTestSections {

void placeCharts(PdfController& pdf, const ReportModel& report, const TestModel& test) {
    for (const ReportTestChart& chart : reportKindContent(report.kind()).testCharts) {
        if (chart.wanted->isOn(report)) {
            pdf.addAsync(buildChartImageFromBytes(chart.title, chart.pictureOf(test)));
        }
    }
}

void placeMergedChart(PdfController& pdf, const ReportModel& report) {
    const ReportKindContent& content = reportKindContent(report.kind());
    // The null test must come first, because the switch is read through that pointer; a report
    // with one test stops here too.
    if (content.mergedChart == nullptr || report.tests.size() < 2 ||
        !content.mergedChart->isOn(report)) {
        return;
    }
    pdf.addAsync(
        buildChartImageFromBytes(content.mergedChartTitle, content.mergedPictureOf(report)));
}

void placeSampleTable(PdfController& pdf, const ReportModel& report, const TestModel& test) {
    const ReportKindContent& content = reportKindContent(report.kind());
    if (content.sampleTable == nullptr || !content.sampleTable->isOn(report)) {
        return;
    }
    // Only the titles come from the kind's columns; the cells come from the view data, so both
    // must list the columns in the same order.
    std::vector<std::string> header;
    for (const SampleTableColumn& column : content.sampleColumns) {
        header.emplace_back(column.reportTitle);
    }
    PdfTable table = buildGrid(std::move(header), buildTestResultViewData(test).tableRows);
    // As the table's lead, the title stays with the first rows instead of being a block of its own
    // that a page break could part from them.
    table.lead = buildTitle("Tabela de resultados completa");
    // 20 of the table's own below its end, and the composer's 20 after that.
    table.endGap = PdfConstants::kDefaultSpacing;
    pdf.addTableSync(std::move(table));
}

}  // namespace zelmor::SampledTestSections
