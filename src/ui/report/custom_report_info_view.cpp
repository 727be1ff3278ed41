/*
 * Builds the form for a report's general settings in one pass of the constructor, binding its
 * inputs to the report it is given. The report is kept by reference in the handlers, so it must
 * outlive the view. The kind's subject decides which fields follow the name and the date. Fields
 * are gathered in _fields as they are created, and that order later drives both Tab and Enter, so
 * a new field has to be added at its visual position. The view does not refresh itself after a
 * stored company is picked; it asks its owner to rebuild it.
 */
#include "ui/report/custom_report_info_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "domain/models/report_ground_meter_model.h"
#include "report/pdf_service.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/kit/validator_helper.h"
#include "ui/report/company_fields_section.h"
#include "ui/report/custom_image_selection_card.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
constexpr int kMinNameLength = 3;
// A name of only spaces and dots names no file.
constexpr const char* kNameWithoutFileName = "Use letras ou números no nome";
}  // namespace

CustomReportInfoView::CustomReportInfoView(ReportModel& report, const ReportWizardKind& kind,
                                           UserLocalStorageService& storage, QWidget* parent)
    : QWidget(parent) {
    setObjectName("customReportInfoView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);
    column->addWidget(reportHeading(QStringLiteral("Configurações gerais do relatório"), this));

    // 1. The provider's logo.
    auto* logoTitle = new QWidget(this);
    // The title is made of two labels because the size hint has its own colour; the stretch at the
    // end keeps them side by side at the left.
    auto* logoLine = new QHBoxLayout(logoTitle);
    logoLine->setContentsMargins(0, 0, 0, 0);
    logoLine->setSpacing(0);
    logoLine->addWidget(styledLabel(QStringLiteral("Marca/Logotipo do prestador"),
                                    AppTextStyles::normal(), logoTitle));
    logoLine->addWidget(styledLabel(QStringLiteral(" (tam. recomendado de 500x500)"),
                                    AppTextStyles::normal(QColor(AppColors::secondaryText)),
                                    logoTitle));
    logoLine->addStretch(1);
    column->addWidget(logoTitle);
    // The card edits the logo inside report.userCompany, the same object the company section below
    // works on. A pick there can therefore replace the logo behind this card, which is why the
    // whole view has to be built again.
    _logo = new CustomImageSelectionCard(report.userCompany.logo, this);
    column->addWidget(_logo);

    // 2. The report itself and what was tested.
    column->addWidget(reportSectionTitle(QStringLiteral("Informações gerais"), this));
    auto* general = new QGridLayout;
    general->setHorizontalSpacing(AppSpace::l);
    general->setVerticalSpacing(AppSpace::main);
    // The three checks complement each other: "..." has the minimum 3 characters but gives no file
    // name, so only the last check turns it down.
    CustomReactiveTextFormField* name =
        boundTextField(this, "nameControl", QStringLiteral("Nome do relatório *"),
                       QStringLiteral("Relatório 1"), report.name,
                       {Validators::required(), Validators::minLength(kMinNameLength),
                        Validators::custom([](const FormControl& control) {
                            // An empty result means valid. An empty name passes here because the
                            // required check already reports it.
                            return control.value().isEmpty() ||
                                           PdfService::makesFileName(control.value().toStdString())
                                       ? QString()
                                       : QString::fromUtf8(kNameWithoutFileName);
                        })});
    general->addWidget(name, 0, 0);

    // The field is masked "##/##/####" in every language, so it shows and reads its own pattern,
    // day first: a locale's short date (3/5/2024 in English) would re-mask into another date.
    auto* dateControl = new FormControl(
        report.performedAt ? report.performedAt->date().toString(kDatePattern) : QString(),
        {Validators::custom([](const FormControl& control) {
            // The date is optional, so blank text is valid. Reading day first matches
            // kDatePattern: 03/05/2024 is 3 May, and reading month first would make it 5 March.
            const QString text = control.value().trimmed();
            if (text.isEmpty() ||
                ReportModel::parseReportDate(text.toStdString(), /*monthFirst=*/false))
                return QString();
            return QStringLiteral("Data inválida");
        })},
        this);
    // The control and its field carry the same object name. field("dateControl") still returns the
    // field, since it searches _fields alone.
    dateControl->setObjectName("dateControl");
    auto* date =
        new CustomReactiveTextFormField(*dateControl, QStringLiteral("Data do relatório"), this);
    date->setObjectName("dateControl");
    date->setMask(InputMasks::kDate);
    date->setAllowedCharacters(RegexConstants::kNumberOnly);
    date->setHint(kDateHint);
    date->setFixedWidth(kDateFieldWidth);
    // Nothing here consults the validator first, so the setter has to cope with text that is not a
    // complete date.
    connect(date, &CustomReactiveTextFormField::changed, this,
            [&report](const QString& text) { report.setPerformedAtFromText(text.toStdString()); });
    general->addWidget(date, 0, 1);
    // This starts the list in Tab order; the code below only appends to it.
    _fields = {name, date};

    // Fills the second row of the grid. Both object subjects begin with the object's name, and the
    // ground report asks for a place instead.
    switch (kind.subject) {
        case ReportWizardKind::Subject::objectNameAndIdentifier:
        case ReportWizardKind::Subject::objectName: {
            auto* object = boundTextField(
                this, "equipmentNameControl", QStringLiteral("Nome do objeto avaliado"),
                QStringLiteral("Nome do objeto avaliado"), report.equipmentUnderTest.name);
            _fields.push_back(object);
            // Without an identifier the name spans both columns and the case ends here. Otherwise
            // the identifier goes under the date with the same fixed width, so the two line up.
            if (kind.subject == ReportWizardKind::Subject::objectName) {
                general->addWidget(object, 1, 0, 1, 2);
                break;
            }
            general->addWidget(object, 1, 0);
            auto* identifier = boundTextField(
                this, "equipmentIdentifierControl", QStringLiteral("N° de identificação do objeto"),
                QStringLiteral("000000000"), report.equipmentUnderTest.identifier);
            identifier->setFixedWidth(kDateFieldWidth);
            general->addWidget(identifier, 1, 1);
            _fields.push_back(identifier);
            break;
        }
        case ReportWizardKind::Subject::location: {
            // A cast to a reference throws std::bad_cast on a mismatch, so the location subject
            // may only be paired with a ReportGroundMeterModel.
            auto& ground = dynamic_cast<ReportGroundMeterModel&>(report);
            auto* place = boundTextField(
                this, "locationTestedControl", QStringLiteral("Nome do lugar/terreno avaliado"),
                QStringLiteral("Nome do lugar/terreno avaliado"), ground.locationTested);
            general->addWidget(place, 1, 0, 1, 2);
            _fields.push_back(place);
            break;
        }
    }
    // Column 0 takes the spare width while the fixed-width fields keep their size in column 1. The
    // alignment loop that follows must run while _fields holds just this grid's fields, because
    // setAlignment() finds only widgets of its own layout.
    general->setColumnStretch(0, 1);
    // A field's error line makes it taller: the row keeps its fields level at the top.
    for (CustomReactiveTextFormField* field : _fields)
        general->setAlignment(field, Qt::AlignTop);
    column->addLayout(general);

    // 3. The user's company.
    column->addWidget(reportSectionTitle(QStringLiteral("Informações da empresa"), this));
    _company = new CompanyFieldsSection(CompanyFieldsSection::Kind::userCompany, report.userCompany,
                                        storage, this);
    // The signal is passed on without touching the fields, which go on showing the old values
    // until the owner rebuilds the view.
    connect(_company, &CompanyFieldsSection::picked, this, &CustomReportInfoView::rebuildRequested);
    column->addWidget(_company);
    // The section's fields are copied in once, between those of the tested object and those of the
    // operator, to match the order on screen.
    _fields.insert(_fields.end(), _company->fields().begin(), _company->fields().end());

    // 4. The operator.
    column->addWidget(reportSectionTitle(QStringLiteral("Informações do operador"), this));
    auto* operatorRow = new QHBoxLayout;
    operatorRow->setSpacing(AppSpace::l);
    auto* operatorName =
        boundTextField(this, "operatorNameControl", QStringLiteral("Executado por"),
                       QStringLiteral("Executado por"), report.operator_.name);
    auto* operatorDocument = boundTextField(
        this, "operatorDocumentControl", QStringLiteral("N° de registro do operador"),
        QStringLiteral("012345678"), report.operator_.identifier);
    operatorRow->addWidget(operatorName, 1);
    operatorRow->addWidget(operatorDocument, 1);
    column->addLayout(operatorRow);
    // These come after the company's fields; pushing them earlier would make Tab jump over the
    // company section.
    _fields.push_back(operatorName);
    _fields.push_back(operatorDocument);
    column->addStretch(1);

    // Tab follows the fields top to bottom, left to right.
    for (std::size_t at = 1; at < _fields.size(); ++at)
        setTabOrder(_fields[at - 1]->editor(), _fields[at]->editor());
    // Like the Tab order above, this needs the complete list: a field appended later would be left
    // out of both chains, and Enter would go forward from the wrong field.
    chainFieldsWithEnter(_fields, [this] { emit forwardRequested(); });
}

// Compares object names exactly, including case. Callers must be ready for null, since some fields
// depend on the subject: "equipmentIdentifierControl", for one, is created only for
// objectNameAndIdentifier.
CustomReactiveTextFormField* CustomReportInfoView::field(const char* controlName) const {
    for (CustomReactiveTextFormField* candidate : _fields)
        if (candidate->objectName() == QLatin1String(controlName))
            return candidate;
    return nullptr;
}

}  // namespace zelmor
