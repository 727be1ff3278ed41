/*
 * Builds the form step for the remarks, the pictures and two yes/no choices of a report. The
 * constructor does all the work: it lays the fields out in one column, hands them the report's own
 * members, and connects each checkbox so that a toggle writes straight into the report. There is
 * no separate save step, so the report must outlive this view.
 */
#include "ui/report/custom_report_other_view.h"

#include <QVBoxLayout>

#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/report/custom_images_selection_card.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_space.h"

namespace zelmor {

CustomReportOtherView::CustomReportOtherView(ReportModel& report, QWidget* parent)
    : QWidget(parent) {
    setObjectName("customReportOtherView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);
    column->addWidget(reportHeading(QStringLiteral("Outros"), this));
    column->addWidget(reportSectionTitle(QStringLiteral("Observações sobre o teste"), this));
    _comment = boundTextField(this, "commentControl", QStringLiteral("Adicione um comentário"),
                              QStringLiteral("Adicione um comentário"), report.comment);
    _comment->setMaxLines(kCommentLines);
    column->addWidget(_comment);
    _images = new CustomImagesSelectionCard(report.images, this);
    column->addWidget(_images);
    column->addWidget(reportSectionTitle(QStringLiteral("Parecer técnico"), this));
    auto* verdict = new CustomCheckbox(report.hasVerdict, QStringLiteral("Incluir parecer"), this);
    verdict->setObjectName("reportVerdictSwitch");
    // The lambda captures a reference parameter, which stays usable after the constructor returns
    // because it refers to the caller's report, not to a local. The context object this ends the
    // connection with the view.
    connect(verdict, &CustomCheckbox::changed, this,
            [&report](bool checked) { report.hasVerdict = checked; });
    column->addWidget(verdict);
    column->addWidget(reportSectionTitle(QStringLiteral("Histórico do ativo"), this));
    auto* history = new CustomCheckbox(report.hasAssetHistory,
                                       QStringLiteral("Incluir histórico do ativo"), this);
    history->setObjectName("reportAssetHistorySwitch");
    connect(history, &CustomCheckbox::changed, this,
            [&report](bool checked) { report.hasAssetHistory = checked; });
    column->addWidget(history);
    column->addStretch(1);
}

}  // namespace zelmor
