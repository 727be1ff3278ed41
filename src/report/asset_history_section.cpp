/*
 * Prints each asset's history in a fixed order: titled summary, table of tests, optional note,
 * then one picture per chart. Everything is appended to the controller in that order, so the
 * sequence of calls is the sequence on paper.
 */
#include "report/asset_history_section.h"

#include "domain/models/report_model.h"
#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"
#include "report/report_pdf_service.h"

namespace zelmor::AssetHistorySection {

namespace {

// The title, the summary and the table's first rows stay together.
constexpr double kMinHeight = 220;

}  // namespace

void place(PdfController& pdf, const ReportModel& report) {
    if (!report.hasAssetHistory) {
        return;
    }
    for (const ReportAssetHistoryModel& history : report.assetHistories) {
        // Checked once per asset, ahead of its title; the note and charts that follow make no such
        // request.
        pdf.addBlankPageIfLessThan(kMinHeight);
        std::vector<PdfKeyValue> summary(history.summary.begin(), history.summary.end());
        pdf.addSync(
            ReportPdfService::titled("Histórico do ativo", buildKeyValueTwoGrid(summary)));
        pdf.addTableSync(buildGrid(history.header, TableRows(history.rows)));
        if (!history.note.empty()) {
            pdf.addSync(buildTextContainer(history.note, 4));
        }
        for (const ReportAssetHistoryModel::Chart& chart : history.charts) {
            pdf.addSync(buildChartImageFromBytes(chart.title, chart.png));
        }
    }
}

}  // namespace zelmor::AssetHistorySection
