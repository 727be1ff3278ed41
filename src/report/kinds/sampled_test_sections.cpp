#include "report/kinds/sampled_test_sections.h"

#include "domain/helpers/date_time_helper.h"

namespace zelmor::SampledTestSections {

namespace {

// Samples are five seconds apart.
constexpr std::int64_t kSampleSeconds = 5;

}  // namespace

void placeCharts(PdfController& pdf, std::initializer_list<ChartPicture> charts) {
    for (const ChartPicture& chart : charts) {
        if (chart.wanted) {
            pdf.addAsync(buildChartImageFromBytes(chart.title, chart.png));
        }
    }
}

std::string sampleTime(std::size_t k) {
    return DateTimeHelper::getStringHourFromInt(static_cast<std::int64_t>(k) * kSampleSeconds);
}

void placeSampleTable(PdfController& pdf, PdfTable table) {
    table.lead = buildTitle("Tabela de resultados completa");
    // 20 of the table's own below its end, and the composer's 20 after that.
    table.endGap = PdfConstants::kDefaultSpacing;
    pdf.addTableSync(table);
}

}  // namespace zelmor::SampledTestSections
