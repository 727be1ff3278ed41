/*
 * Runs a dialog over one stored list, of clients or of companies; a ListKind holds the texts and
 * service methods that differ. Stored entries and the selection are kept apart: adding, editing
 * and deleting go straight to the service, while _company is a private copy that reaches the
 * caller only through save(). The service's changed signal redraws the cards, whereas choosing a
 * card only updates the marks. Cancelling therefore drops the selection but keeps the changes
 * already made to the list.
 */
#include "ui/report/custom_companies_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/state/app_wrap_cubit.h"
#include "ui/kit/custom_button.h"
#include "ui/report/custom_company_card.h"
#include "ui/report/custom_company_update_modal.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
// Filled by position, so the order must follow ListKind. The last three are pointers to service
// methods, which the modal calls on _storage to read, save and delete.
const CompanyListModal::ListKind kClients{
    QStringLiteral("Gerenciar clientes"), QStringLiteral("Clientes cadastradas"),
    QStringLiteral("Adicionar cliente"),  QStringLiteral("Nenhum cliente cadastrado"),
    QStringLiteral("empresa/cliente"),    &UserLocalStorageService::clients,
    &UserLocalStorageService::saveClient, &UserLocalStorageService::deleteClient,
};

const CompanyListModal::ListKind kCompanies{
    QStringLiteral("Gerenciar empresas"),
    QStringLiteral("Empresas cadastradas"),
    QStringLiteral("Adicionar empresa"),
    QStringLiteral("Nenhuma empresa cadastrada"),
    QStringLiteral("Empresa"),
    &UserLocalStorageService::companies,
    &UserLocalStorageService::saveCompany,
    &UserLocalStorageService::deleteCompany,
};
}  // namespace

// The base class is initialised first, so kind.title is read before kind is moved from. The
// selection is a copy made through JSON, or a default company when no initial one is given.
CompanyListModal::CompanyListModal(ListKind kind, UserLocalStorageService& storage,
                                   const std::optional<CompanyModel>& initial,
                                   std::function<void(const CompanyModel&)> onSave, QWidget* parent)
    : CustomAppModal(kind.title, parent),
      _kind(std::move(kind)),
      _storage(storage),
      _company(initial ? CompanyModel::fromJson(initial->toJson()) : CompanyModel()),
      _onSave(std::move(onSave)) {
    setObjectName("companyListModal");
    // The copy keeps the caller's logo bytes: a picked logo already read need not be read again.
    if (initial)
        _company.logo.bytes = initial->logo.bytes;

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(reportSectionTitle(_kind.listTitle), 1);
    _add = new CustomButton(_kind.addText, AppAssets::roundAdd32);
    _add->setObjectName("companyListAdd");
    _add->setIconColor(QColor(AppColors::white));
    connect(_add, &QAbstractButton::clicked, this, [this] { openForm(std::nullopt); });
    headerRow->addWidget(_add);
    addContent(header);

    auto* listArea = new QWidget;
    _list = new QVBoxLayout(listArea);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(AppSpace::main);
    addContent(listArea);

    _cancel = reportSecondaryButton(QStringLiteral("Cancelar"));
    _cancel->setObjectName("companyListCancel");
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    addAction(_cancel);
    _save = reportPrimaryButton(QStringLiteral("Salvar"));
    _save->setObjectName("companyListSave");
    connect(_save, &QAbstractButton::clicked, this, &CompanyListModal::save);
    addAction(_save);

    // Takes its size from the main window rather than from the direct parent; without a main
    // window no preferred size is set.
    if (const QWidget* host = mainWindowOf(parent)) {
        setPreferredSize(QSize(static_cast<int>(host->width() * kWidthShare),
                               static_cast<int>(host->height() * kHeightShare)));
    }
    // The list is the service's own: it changes in place, and every change is announced.
    connect(&_storage, &UserLocalStorageService::changed, this, &CompanyListModal::_redraw);
    // The signal reports later changes only, so the first drawing is started here.
    _redraw();
}

void CompanyListModal::_redraw() {
    // takeAt hands over the layout item but does not delete its widget, so each is disposed of
    // separately. The widget waits for deleteLater because a redraw can start inside a click on
    // the very card being removed, as when deleting; hide() takes it off the screen until then.
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    _cards.clear();
    _empty = nullptr;
    const CompanyList& entries = (_storage.*_kind.list)();
    if (entries.empty()) {
        _empty =
            styledLabel(_kind.emptyText, AppTextStyles::normal(QColor(AppColors::secondaryText)));
        _empty->setObjectName("companyListEmpty");
        _list->addWidget(_empty);
        return;
    }
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const CompanyModel& entry = entries[at];
        // Actions find their entry by id when they run: the list may have changed since.
        const std::string id = entry.id;
        // Gives null when the entry is gone, and selecting or deleting then does nothing. The
        // pointer leads into the service's list, so it is used at once and not kept.
        auto find = [this, id]() -> const CompanyModel* {
            for (const CompanyModel& candidate : (_storage.*_kind.list)())
                if (candidate.id == id)
                    return &candidate;
            return nullptr;
        };
        // Whether a card is selected is found by comparing its entry with _company, not from a
        // remembered position, so the mark survives a redraw.
        auto* card =
            new CustomCompanyCard(entry, entry.isEqual(_company),
                                  {
                                      .onSelect =
                                          [this, find] {
                                              if (const CompanyModel* chosen = find()) {
                                                  _company.updateFromClone(*chosen);
                                                  // Choosing an entry changes only the private copy,
                                                  // not the stored list, so the marks have to be
                                                  // updated here.
                                                  _markSelection();
                                              }
                                          },
                                      .onDelete =
                                          [this, find] {
                                              // The service gets a copy of the entry, since chosen
                                              // points into the list it is about to shorten.
                                              if (const CompanyModel* chosen = find())
                                                  (_storage.*_kind.remove)(CompanyModel(*chosen));
                                          },
                                      .onEdit = [this, at] { openForm(at); },
                                  });
        _list->addWidget(card);
        _cards.push_back(card);
    }
}

void CompanyListModal::_markSelection() {
    // The cards stay: a list drawn afresh would be empty for a frame under the user's click.
    const CompanyList& entries = (_storage.*_kind.list)();
    // Cards and entries are matched by position, as _redraw made them. The double bound covers
    // lists of unequal length: with four cards and three entries only the first three are
    // compared.
    for (std::size_t at = 0; at < _cards.size() && at < entries.size(); ++at)
        _cards[at]->setSelected(entries[at].isEqual(_company));
}

void CompanyListModal::openForm(std::optional<std::size_t> index) {
    const CompanyList& entries = (_storage.*_kind.list)();
    // Allows one form at a time and ignores a position past the end: index 2 is refused once only
    // two entries are left.
    if (_form || (index && *index >= entries.size()))
        return;
    // A copy, so the form does not depend on a list that can change while it is open. It stays
    // empty when adding a company.
    std::optional<CompanyModel> entry;
    if (index)
        entry = entries[*index];
    // Editing the entry that is selected edits the selection too: it stays selected and "Salvar"
    // hands on the new values, not the ones from before the edit.
    const bool editsSelection = entry && entry->isEqual(_company);
    _form = new CustomCompanyUpdateModal(
        _kind.kindWord, entry,
        [this, editsSelection](const CompanyModel& edited) {
            // The selection is updated before the save, because saving can set off a redraw that
            // compares the entries with _company. After a change of name, for example, the old
            // values could match no entry and the card would lose its mark.
            if (editsSelection)
                _company.updateFromClone(edited);
            (_storage.*_kind.save)(edited);
        },
        this);
    _form->setAttribute(Qt::WA_DeleteOnClose);
    _form->open();
}

void CompanyListModal::save() {
    // An empty name counts as no selection: the user is told, the dialog stays open and the caller
    // is not called.
    if (_company.name.empty()) {
        NotificationController::alert({ResponseStatusEnum::info, "Nenhuma empresa selecionada",
                                       KovuExceptionCodesEnum::exceptionDefault});
        return;
    }
    // Calling an empty std::function would throw, hence the test. The caller gets the selection
    // before accept() closes the dialog.
    if (_onSave)
        _onSave(_company);
    accept();
}

CustomClientsModal::CustomClientsModal(UserLocalStorageService& storage,
                                       const CompanyModel& initial,
                                       std::function<void(const CompanyModel&)> onSave,
                                       QWidget* parent)
    : CompanyListModal(kClients, storage, initial, std::move(onSave), parent) {
    // Replaces the name set by the base constructor, which has already run.
    setObjectName("customClientsModal");
}

// Here the initial company may be missing, unlike for clients; the dialog then starts from a
// default one.
CustomCompaniesModal::CustomCompaniesModal(UserLocalStorageService& storage,
                                           const std::optional<CompanyModel>& initial,
                                           std::function<void(const CompanyModel&)> onSave,
                                           QWidget* parent)
    : CompanyListModal(kCompanies, storage, initial, std::move(onSave), parent) {
    setObjectName("customCompaniesModal");
}

}  // namespace zelmor
