/*
 * Builds the form that adds or edits one company and hands a filled copy to a callback. The
 * constructor turns a table of five entries into pairs of control and field, lays them out and
 * wires the buttons. What the user types stays in the controls until save() validates them, writes
 * the values into the copy, runs the callback and closes the dialog. Cancelling closes it without
 * running the callback.
 */
#include "ui/report/custom_company_update_modal.h"

#include <QGridLayout>
#include <QLineEdit>

#include "core/state/app_wrap_cubit.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/kit/validator_helper.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

// Whether `company` is given decides both the title and the starting values: with the word
// "Empresa" the title is "Editar Empresa" for an existing record and "Adicionar Empresa" for a new
// one, which starts from a default record.
CustomCompanyUpdateModal::CustomCompanyUpdateModal(const QString& kindWord,
                                                   const std::optional<CompanyModel>& company,
                                                   std::function<void(const CompanyModel&)> onSave,
                                                   QWidget* parent)
    : CustomAppModal(
          (company ? QStringLiteral("Editar ") : QStringLiteral("Adicionar ")) + kindWord, parent),
      _company(company ? CompanyModel::fromJson(company->toJson()) : CompanyModel()),
      _onSave(std::move(onSave)) {
    setObjectName("customCompanyUpdateModal");
    addContent(reportSectionTitle(QStringLiteral("Informações da ") + kindWord));

    struct FieldSpec {
        const char* name;
        QString label;
        const char* hint;
        std::string value;
    };
    // The order here is a contract: 0 name, 1 postal code, 2 street, 3 city, 4 state. The mask
    // below, the grid, save() and the accessors in the header all use these indexes, so moving an
    // entry means changing them too.
    const FieldSpec specs[5] = {
        {"nameControl", QStringLiteral("Nome da ") + kindWord, "Empresa", _company.name},
        {"postalCodeControl", QStringLiteral("CEP"), "00000-000", _company.address.postalCode},
        {"addressControl", QStringLiteral("Endereço"), "Endereço", _company.address.street},
        {"cityControl", QStringLiteral("Cidade"), "Cidade", _company.address.city},
        {"stateControl", QStringLiteral("Estado"), "Estado", _company.address.state},
    };
    // Only the control at index 0 is given a validator; the other four are created with an empty
    // list, so they may stay blank.
    for (int at = 0; at < 5; ++at) {
        // The name is required; the field shows so from the start.
        _controls[at] = new FormControl(
            fromStd(specs[at].value),
            at == 0 ? std::vector<Validator>{Validators::required()} : std::vector<Validator>{},
            this);
        _controls[at]->setObjectName(specs[at].name);
        _fields[at] = new CustomReactiveTextFormField(*_controls[at], specs[at].label);
        _fields[at]->setObjectName(specs[at].name);
        _fields[at]->setHint(QString::fromUtf8(specs[at].hint));
    }
    _fields[0]->setHint(QStringLiteral("Empresa"));
    // Mask and character filter are attached by index and must follow the postal code if the table
    // order changes.
    _fields[1]->setMask(InputMasks::kPostalCode);
    _fields[1]->setAllowedCharacters(RegexConstants::kNumberOnly);

    // Name and postal code, then street, city and state.
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(AppSpace::l);
    grid->setVerticalSpacing(AppSpace::main);
    // Top-aligned: the required name keeps room for its error line below, and the postal code
    // beside it must not sink to the middle of that taller row.
    grid->addWidget(_fields[0], 0, 0, 1, 2, Qt::AlignTop);
    grid->addWidget(_fields[1], 0, 2, Qt::AlignTop);
    grid->addWidget(_fields[2], 1, 0, Qt::AlignTop);
    grid->addWidget(_fields[3], 1, 1, Qt::AlignTop);
    grid->addWidget(_fields[4], 1, 2, Qt::AlignTop);
    // The name spans the first two columns, so with stretches of 2, 1 and 1 it takes about three
    // quarters of the width, and the postal code lines up above the state.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    addContent(form);
    chainFieldsWithEnter({_fields[0], _fields[1], _fields[2], _fields[3], _fields[4]},
                         [this] { save(); });

    _cancel = reportSecondaryButton(QStringLiteral("Cancelar"));
    _cancel->setObjectName("companyFormCancel");
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    addAction(_cancel);
    _save = reportPrimaryButton(QStringLiteral("Salvar"));
    _save->setObjectName("companyFormSave");
    connect(_save, &QAbstractButton::clicked, this, &CustomCompanyUpdateModal::save);
    addAction(_save);

    // Without a main window the dialog keeps its default size. Otherwise the width is taken once,
    // here: a window 1200 wide gives 1200 * 0.55 = 660.
    if (const QWidget* host = mainWindowOf(parent))
        setPreferredSize(QSize(static_cast<int>(host->width() * kWidthShare), kHeight));
}

void CustomCompanyUpdateModal::save() {
    bool valid = true;
    for (FormControl* control : _controls)
        valid = control->validate() && valid;
    if (!valid) {
        notifyReportError("Preencha o nome antes de salvar");
        return;
    }
    // The copy is written only after validation has passed, so a refused save leaves it as it was.
    _company.name = _controls[0]->value().toStdString();
    _company.address.postalCode = _controls[1]->value().toStdString();
    _company.address.street = _controls[2]->value().toStdString();
    _company.address.city = _controls[3]->value().toStdString();
    _company.address.state = _controls[4]->value().toStdString();
    // The callback gets a reference to this dialog's own record, so it has to copy whatever it
    // wants to keep after the dialog is gone. An empty callback is skipped and the dialog still
    // closes.
    if (_onSave)
        _onSave(_company);
    accept();
}

}  // namespace zelmor
