#include "ui/report/report_generation.h"

#include <QLoggingCategory>

#include "core/state/app_wrap_cubit.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcReportGeneration, "zelmor.report.generation")

void generateReportPdf(const ReportPtr& report) {
    // The PDF service is not part of this build yet: say so instead of pretending.
    qCWarning(lcReportGeneration).noquote()
        << "no PDF service in this build; report" << QString::fromStdString(report->name)
        << "not generated";
    NotificationController::alert({ResponseStatusEnum::failed, "Falha ao gerar relatório",
                                   KovuExceptionCodesEnum::exceptionDefault});
}

}  // namespace zelmor
