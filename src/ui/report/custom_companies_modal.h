#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPointer>

#include "core/services/user_local_storage_service.h"
#include "domain/models/company_model.h"
#include "ui/kit/custom_app_modal.h"
#include "ui/report/custom_company_update_modal.h"

class QLabel;
class QVBoxLayout;

namespace zelmor {

class CustomButton;
class CustomCompanyCard;

// Picks one entry of a stored list (clients or the user's companies), and adds, edits and
// deletes entries on the way. It works on a copy of the record it was opened with: selecting a
// card copies that entry into the copy, and "Salvar" hands the copy over. Nothing the dialog
// does changes the caller's record, and picking changes no stored entry.
class CompanyListModal : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr double kWidthShare = 0.6;
    static constexpr double kHeightShare = 0.7;

    // What tells the two lists apart: their texts and which list of the service they use.
    struct ListKind {
        QString title;
        QString listTitle;
        QString addText;
        QString emptyText;
        QString kindWord;  // the form's noun
        const CompanyList& (UserLocalStorageService::*list)() const;
        void (UserLocalStorageService::*save)(const CompanyModel&);
        void (UserLocalStorageService::*remove)(const CompanyModel&);
    };

    const CompanyModel& workingCopy() const { return _company; }
    const std::vector<CustomCompanyCard*>& cards() const { return _cards; }
    // The empty-list text while the list is empty; null otherwise.
    QLabel* emptyText() const { return _empty; }
    CustomButton* addButton() const { return _add; }
    CustomButton* cancelButton() const { return _cancel; }
    CustomButton* saveButton() const { return _save; }
    // The entry form while it is open; null otherwise.
    CustomCompanyUpdateModal* form() const { return _form; }

    // "Salvar": with a chosen name the action runs with the copy and the dialog closes;
    // otherwise "Nenhuma empresa selecionada" and the dialog stays.
    void save();
    // The form for a new entry (as the add button does) or for the entry at `index`.
    void openForm(std::optional<std::size_t> index);

protected:
    CompanyListModal(ListKind kind, UserLocalStorageService& storage,
                     const std::optional<CompanyModel>& initial,
                     std::function<void(const CompanyModel&)> onSave, QWidget* parent);

private:
    void _redraw();
    void _markSelection();

    ListKind _kind;
    UserLocalStorageService& _storage;
    CompanyModel _company;
    std::function<void(const CompanyModel&)> _onSave;
    QVBoxLayout* _list = nullptr;
    QLabel* _empty = nullptr;
    std::vector<CustomCompanyCard*> _cards;
    CustomButton* _add = nullptr;
    CustomButton* _cancel = nullptr;
    CustomButton* _save = nullptr;
    QPointer<CustomCompanyUpdateModal> _form;
};

// The client list: "Gerenciar clientes".
class CustomClientsModal : public CompanyListModal {
    Q_OBJECT

public:
    CustomClientsModal(UserLocalStorageService& storage, const CompanyModel& initial,
                       std::function<void(const CompanyModel&)> onSave, QWidget* parent = nullptr);
};

// The user's own companies: "Gerenciar empresas". Without an initial company it starts from an
// empty one.
class CustomCompaniesModal : public CompanyListModal {
    Q_OBJECT

public:
    CustomCompaniesModal(UserLocalStorageService& storage,
                         const std::optional<CompanyModel>& initial,
                         std::function<void(const CompanyModel&)> onSave,
                         QWidget* parent = nullptr);
};

}  // namespace zelmor
