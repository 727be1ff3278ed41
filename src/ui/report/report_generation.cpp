#include "ui/report/report_generation.h"

#include "core/services/test_file_service.h"
#include "report/pdf_service.h"
#include "ui/charts/report_chart_pictures.h"
#include "ui/report/report_asset_histories.h"

namespace zelmor {

void generateReportPdf(const ReportPtr& report) {
    PdfService& service = PdfService::instance();
    // The pictures are drawn once the folder is known and the report is asked for, with the
    // switches as they are then; the service lives as long as the program, so the drawing always
    // ends and the report (held here) is composed even if the wizard has gone meanwhile.
    service.generateReport(*report, report->kind(), [report, &service](std::function<void()> done) {
        renderReportChartPicturesThen(report, &service, [report, &service, done] {
            // The asset histories come from the local tests the program's scan keeps.
            const TestList scanned =
                report->hasAssetHistory ? TestFileService::instance().tests() : TestList{};
            ReportAssetHistories::fillThen(report, scanned, &service, done);
        });
    });
}

}  // namespace zelmor
