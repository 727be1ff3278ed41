#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/models/company_model.h"
#include "ui/report/custom_companies_modal.h"

namespace zelmor {

class CustomButton;
class CustomReactiveTextFormField;
class UserLocalStorageService;

// The five company fields of a report step (name, postal code, street, city, state) over one of
// the report's companies, with the button that opens the stored list beside the name. Picking
// an entry copies all of it (registration number, contacts, logo too) into the report's company
// and emits picked(); the stored entry itself is never touched by what is typed here.
class CompanyFieldsSection : public QWidget {
    Q_OBJECT

public:
    enum class Kind { userCompany, client };

    CompanyFieldsSection(Kind kind, CompanyModel& company, UserLocalStorageService& storage,
                         QWidget* parent = nullptr);

    CustomButton* listButton() const { return _listButton; }
    // Name, postal code, street, city and state, in that order.
    const std::vector<CustomReactiveTextFormField*>& fields() const { return _fields; }
    CompanyListModal* listDialog() const { return _dialog; }
    void openList();

signals:
    void picked();

private:
    Kind _kind;
    CompanyModel& _company;
    UserLocalStorageService& _storage;
    CustomButton* _listButton = nullptr;
    std::vector<CustomReactiveTextFormField*> _fields;
    QPointer<CompanyListModal> _dialog;
};

}  // namespace zelmor
