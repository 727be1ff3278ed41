/*
 * Edits one of the report's companies in two ways: by typing into fields bound to its members, or
 * by picking a stored entry in a dialog. Both work on the same CompanyModel, held by reference, so
 * the report must outlive this widget. A pick changes the model without rewriting the fields here;
 * picked() lets the owner rebuild them.
 */
#include "ui/report/company_fields_section.h"

#include <QGridLayout>

#include "ui/kit/custom_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/validator_helper.h"
#include "ui/report/custom_companies_modal.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {
constexpr int kPostalCodeWidth = 220;
}  // namespace

CompanyFieldsSection::CompanyFieldsSection(Kind kind, CompanyModel& company,
                                           UserLocalStorageService& storage, QWidget* parent)
    : QWidget(parent), _kind(kind), _company(company), _storage(storage) {
    setObjectName("companyFieldsSection");
    const bool client = kind == Kind::client;
    const QString nameLabel =
        client ? QStringLiteral("Nome da empresa/cliente") : QStringLiteral("Nome da empresa");
    // The positions matter: the mask and the grid below address the fields by index, and the
    // client step chains them in this order.
    _fields = {
        boundTextField(this, client ? "clientNameControl" : "companyNameControl", nameLabel,
                       nameLabel, company.name),
        boundTextField(this, client ? "clientPostalCodeControl" : "companyPostalCodeControl",
                       QStringLiteral("CEP"), QStringLiteral("00000-000"),
                       company.address.postalCode),
        boundTextField(this, client ? "clientAddressControl" : "companyAddressControl",
                       QStringLiteral("Endereço"), QStringLiteral("Endereço"),
                       company.address.street),
        boundTextField(this, client ? "clientCityControl" : "companyCityControl",
                       QStringLiteral("Cidade"), QStringLiteral("Cidade"), company.address.city),
        boundTextField(this, client ? "clientStateControl" : "companyStateControl",
                       QStringLiteral("Estado"), QStringLiteral("Estado"), company.address.state),
    };
    _fields[1]->setMask(InputMasks::kPostalCode);
    _fields[1]->setAllowedCharacters(RegexConstants::kNumberOnly);
    _fields[1]->setFixedWidth(kPostalCodeWidth);

    _listButton = new CustomButton(client ? QStringLiteral("Adicionar/editar clientes")
                                          : QStringLiteral("Adicionar/editar empresas"),
                                   AppAssets::roundAdd32, this);
    _listButton->setObjectName(client ? "clientListButton" : "companyListButton");
    _listButton->setIconColor(QColor(AppColors::white));
    connect(_listButton, &QAbstractButton::clicked, this, &CompanyFieldsSection::openList);

    // Name and the list button; postal code and street; city and state.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(AppSpace::l);
    grid->setVerticalSpacing(AppSpace::main);
    // The last two numbers are the row and column spans: the name covers columns 0 and 1 and
    // leaves column 2 to the button.
    grid->addWidget(_fields[0], 0, 0, 1, 2);
    grid->addWidget(_listButton, 0, 2, Qt::AlignBottom);
    grid->addWidget(_fields[1], 1, 0);
    grid->addWidget(_fields[2], 1, 1, 1, 2);
    grid->addWidget(_fields[3], 2, 0, 1, 2);
    grid->addWidget(_fields[4], 2, 2);
    // Only column 1 takes spare width, so the name, street and city fields, which all reach into
    // it, grow with the window.
    grid->setColumnStretch(1, 1);
    // The name field's error line is empty: keep the button level with the field itself.
    for (CustomReactiveTextFormField* field : _fields)
        grid->setAlignment(field, Qt::AlignTop);
}

void CompanyFieldsSection::openList() {
    // One dialog at a time. The QPointer becomes null when the closed dialog is deleted, and the
    // button works again.
    if (_dialog)
        return;
    // The modal calls this only from its save, so cancelling leaves the report's company as it
    // was. The emit stays last because a listener may rebuild the step and replace this section.
    auto onSave = [this](const CompanyModel& chosen) {
        _company.updateFromClone(chosen);
        emit picked();
    };
    QWidget* host = mainWindowOf(this);
    if (_kind == Kind::client)
        _dialog = new CustomClientsModal(_storage, _company, onSave, host);
    else
        _dialog = new CustomCompaniesModal(_storage, _company, onSave, host);
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the choice arrives later through onSave.
    _dialog->open();
}

}  // namespace zelmor
