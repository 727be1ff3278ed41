/*
 * Turns a report into titled lists of label and value rows and shows them in a modal with two
 * actions. sectionsOf collects the rows, mostly through addRow, and the constructor makes one
 * block of rich-text labels out of each section. The sections are computed once, so a later change
 * to the report does not reach a summary that is already open. Both actions end in callbacks given
 * by the caller, and leaving goes through a confirmation dialog first.
 */
#include "ui/report/custom_report_summary_modal.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "domain/format/date_time_extension.h"
#include "ui/kit/custom_button.h"
#include "ui/report/report_form_parts.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
using Rows = std::vector<std::pair<QString, QString>>;

void addRow(Rows& rows, const char* label, const std::string& value) {
    if (!value.empty())
        rows.emplace_back(QString::fromUtf8(label), QString::fromStdString(value));
}

// With streetWithNumber the number is joined to the street: "Rua A" and "12" give "Rua A 12", and
// an empty street gives just "12" with no leading space. Without it the number does not appear in
// the rows at all.
Rows companyRows(const CompanyModel& company, const char* nameLabel, bool streetWithNumber) {
    Rows rows;
    addRow(rows, nameLabel, company.name);
    addRow(rows, "CEP", company.address.postalCode);
    std::string street = company.address.street;
    if (streetWithNumber && !company.address.number.empty())
        street += (street.empty() ? "" : " ") + company.address.number;
    addRow(rows, "Endereço", street);
    addRow(rows, "Cidade", company.address.city);
    addRow(rows, "Estado", company.address.state);
    return rows;
}
}  // namespace

std::vector<CustomReportSummaryModal::Section> CustomReportSummaryModal::sectionsOf(
    const ReportModel& report) {
    std::vector<Section> sections;
    // The check is needed even after the isEmpty() tests below: a company or operator may hold
    // something that has no row here, and its title must not stand alone.
    auto add = [&](const char* title, Rows rows) {
        if (!rows.empty())
            sections.push_back({QString::fromUtf8(title), std::move(rows)});
    };
    Rows general;
    addRow(general, "Nome do relatório", report.name);
    addRow(general, "Data do relatório", DateTimeExtension::getDate(report.getPerformedAt()));
    add("Informações gerais", std::move(general));
    if (!report.userCompany.isEmpty())
        add("Informações da empresa", companyRows(report.userCompany, "Nome da empresa", false));
    if (!report.clientCompany.isEmpty()) {
        add("Informações da empresa/cliente",
            companyRows(report.clientCompany, "Nome da empresa/cliente", true));
    }
    if (!report.operator_.isEmpty()) {
        Rows operatorRows;
        addRow(operatorRows, "Nome do operador", report.operator_.name);
        addRow(operatorRows, "N° de registro do operador", report.operator_.identifier);
        add("Informações do operador", std::move(operatorRows));
    }
    // The empty label marks free text, which the constructor prints without a "label:" prefix.
    // This row does not go through addRow, so the empty case is tested here.
    if (!report.comment.empty())
        add("Comentário", {{QString(), QString::fromStdString(report.comment)}});
    return sections;
}

CustomReportSummaryModal::CustomReportSummaryModal(ReportModel& report,
                                                   std::function<void()> onGenerate,
                                                   std::function<void()> onLeave, QWidget* parent)
    : CustomAppModal(QStringLiteral("Resumo"), parent),
      _sections(sectionsOf(report)),
      _onGenerate(std::move(onGenerate)),
      _onLeave(std::move(onLeave)) {
    setObjectName("customReportSummaryModal");
    for (const Section& section : _sections) {
        auto* block = new QWidget;
        block->setObjectName("summarySection");
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpace::n);
        column->addWidget(reportSectionTitle(section.title, block));
        for (const auto& [label, value] : section.rows) {
            // "Label: value", the label in the dark face and the value in grey, wrapped.
            QString text = label.isEmpty() ? value.toHtmlEscaped()
                                           : QStringLiteral("<b>%1:</b> %2")
                                                 .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
            // Escaping has to come before this step; done afterwards, it would turn the line-break
            // tags into visible text. Values are escaped because the row is rich text, where a "<"
            // typed by the user would otherwise be read as markup.
            text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            auto* row = styledLabel(text, AppTextStyles::normal(), block);
            row->setObjectName("summaryRow");
            row->setTextFormat(Qt::RichText);
            row->setWordWrap(true);
            column->addWidget(row);
        }
        addContent(block);
    }

    _leave = reportSecondaryButton(QStringLiteral("Voltar tela principal"));
    _leave->setObjectName("summaryLeave");
    connect(_leave, &QAbstractButton::clicked, this, &CustomReportSummaryModal::_confirmLeave);
    addAction(_leave);
    _export = reportPrimaryButton(QStringLiteral("Exportar PDF"));
    _export->setObjectName("summaryExport");
    connect(_export, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a summary built without a callback just
        // ignores the press.
        if (_onGenerate)
            _onGenerate();
    });
    addAction(_export);
    setPreferredSize(QSize(kWidth, kHeight));
}

void CustomReportSummaryModal::_confirmLeave() {
    // A second press while the dialog exists does nothing. The QPointer becomes null once the
    // dialog is deleted, so the question can be asked again later.
    if (_confirmation)
        return;
    _confirmation = new CustomNotificationDialog(
        {
            .title = QStringLiteral("Deseja sair?"),
            .message = QStringLiteral(
                "Ao sair para tela inicial, as informações preenchidas serão perdidas"),
            .iconPath = {},
            .cancelText = QStringLiteral("Cancelar"),
            .confirmText = QStringLiteral("Sair"),
            .onCancel =
                [this](CustomNotificationDialog& confirmation) {
                    // Cancelling closes the summary along with the question. _onLeave is not
                    // called, so the wizard underneath stays with its report.
                    confirmation.reject();
                    reject();
                },
            .onConfirm =
                [this](CustomNotificationDialog& confirmation) {
                    confirmation.accept();
                    // Both dialogs are accepted before the callback runs, so the caller navigates
                    // away after the summary has been dismissed.
                    accept();
                    if (_onLeave)
                        _onLeave();
                },
        },
        this);
    // Deletion on close is what resets _confirmation; without it the guard above would block each
    // later press.
    _confirmation->setAttribute(Qt::WA_DeleteOnClose);
    _confirmation->open();
}

}  // namespace zelmor
