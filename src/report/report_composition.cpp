/*
 * Builds a report by calls on one composer in a fixed order: footer, header, the kind's own
 * content, asset history, then the verdict criteria.
 */
#include "report/report_composition.h"

#include "domain/models/report_model.h"
#include "report/asset_history_section.h"
#include "report/kinds/report_kind_table.h"
#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"
#include "report/verdict_section.h"

namespace zelmor {

void composeReport(PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind) {
    // Checked before the first call on `pdf`, so a refused report leaves the composer untouched.
    if (report.tests.empty()) {
        throw ArgumentError("A report needs at least one test");
    }
    buildFooter(pdf);
    buildHeader(pdf, report);
    reportKindDescriptor(kind).generate(pdf, report);
    AssetHistorySection::place(pdf, report);
    VerdictSection::placeCriteria(pdf, report, kind);
}

}  // namespace zelmor
