/*
 * Lays out the client step of the report: headings above the fields of the report's client
 * company. The view keeps no data of its own and turns what happens in the section into signals
 * for its owner, which has to do the rebuilding or moving on.
 */
#include "ui/report/custom_client_info_view.h"

#include <QVBoxLayout>

#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/report/company_fields_section.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_space.h"

namespace zelmor {

CustomClientInfoView::CustomClientInfoView(ReportModel& report, UserLocalStorageService& storage,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName("customClientInfoView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);
    column->addWidget(reportHeading(QStringLiteral("Configurações do cliente"), this));
    column->addWidget(reportSectionTitle(QStringLiteral("Informações da empresa/cliente"), this));
    // The section edits report.clientCompany in place, so the report must outlive this view.
    _client = new CompanyFieldsSection(CompanyFieldsSection::Kind::client, report.clientCompany,
                                       storage, this);
    connect(_client, &CompanyFieldsSection::picked, this, &CustomClientInfoView::rebuildRequested);
    column->addWidget(_client);
    column->addStretch(1);
    chainFieldsWithEnter(_client->fields(), [this] { emit forwardRequested(); });
}

}  // namespace zelmor
