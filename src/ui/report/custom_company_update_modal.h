#pragma once

#include <functional>
#include <optional>

#include "domain/models/company_model.h"
#include "ui/kit/custom_app_modal.h"

namespace zelmor {

class CustomButton;
class CustomReactiveTextFormField;
class FormControl;

// The form of one client or company: name (required), postal code, street, city and state.
// It edits a copy made through the record's JSON form; "Salvar" hands the copy over with those
// five fields set and every other field (registration number, contacts, logo) as it was.
class CustomCompanyUpdateModal : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr int kHeight = 450;
    static constexpr double kWidthShare = 0.55;

    // `kindWord`: "empresa/cliente" for clients, "Empresa" for companies.
    CustomCompanyUpdateModal(const QString& kindWord, const std::optional<CompanyModel>& company,
                             std::function<void(const CompanyModel&)> onSave,
                             QWidget* parent = nullptr);

    const CompanyModel& company() const { return _company; }
    // "Salvar": an empty name shows an error notice and keeps the form open.
    void save();

    CustomReactiveTextFormField* nameField() const { return _fields[0]; }
    CustomReactiveTextFormField* postalCodeField() const { return _fields[1]; }
    CustomReactiveTextFormField* addressField() const { return _fields[2]; }
    CustomReactiveTextFormField* cityField() const { return _fields[3]; }
    CustomReactiveTextFormField* stateField() const { return _fields[4]; }
    CustomButton* cancelButton() const { return _cancel; }
    CustomButton* saveButton() const { return _save; }

private:
    CompanyModel _company;
    std::function<void(const CompanyModel&)> _onSave;
    FormControl* _controls[5] = {};
    CustomReactiveTextFormField* _fields[5] = {};
    CustomButton* _cancel = nullptr;
    CustomButton* _save = nullptr;
};

}  // namespace zelmor
