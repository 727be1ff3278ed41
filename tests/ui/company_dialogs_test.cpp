// The client and company dialogs over the stored lists: picking, adding, editing and deleting
// entries with clicks and keys, and the lists as a restarted program finds them in the user box.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/services/user_local_storage_service.h"
#include "core/storage/local_storage_service.h"
#include "support/alert_recorder.h"
#include "support/qt_gtest.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/report/custom_companies_modal.h"
#include "ui/report/custom_company_card.h"
#include "ui/report/custom_company_update_modal.h"
#include "ui/report_test_support.h"
#include "ui/shell/custom_notification_dialog.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// The texts and list of each dialog, so that every case runs on both.
struct DialogCase {
    // Goes into the gtest instance name, so it holds letters, digits or underscores and differs
    // between cases. Tests also compare it with "clients" to pick the save method, and it ends the
    // screenshot file names.
    std::string name;
    QString title;
    QString listTitle;
    QString emptyText;
    QString formNew;
    QString formEdit;
    QString nameLabel;
    // The factory hands back a raw pointer to a dialog made with the given parent widget. The
    // callback receives the entry that "Salvar" hands over.
    std::function<CompanyListModal*(UserLocalStorageService&, const CompanyModel&,
                                    std::function<void(const CompanyModel&)>, QWidget*)>
        open;
    // Built from a pointer to a const member function, so the service is passed as the argument.
    // It yields a reference, which must not be kept across restart(), where the service is
    // replaced.
    std::function<const CompanyList&(const UserLocalStorageService&)> list;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of DialogCase.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const DialogCase& param, std::ostream* out) {
    *out << param.name;
}

// The function-local static is built on the first call, so the table does not depend on the
// initialisation order of other globals.
const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases = {
        {"clients", "Gerenciar clientes", "Clientes cadastradas", "Nenhum cliente cadastrado",
         "Adicionar empresa/cliente", "Editar empresa/cliente", "Nome da empresa/cliente",
         [](UserLocalStorageService& storage, const CompanyModel& initial,
            std::function<void(const CompanyModel&)> onSave, QWidget* parent) -> CompanyListModal* {
             return new CustomClientsModal(storage, initial, std::move(onSave), parent);
         },
         &UserLocalStorageService::clients},
        {"companies", "Gerenciar empresas", "Empresas cadastradas", "Nenhuma empresa cadastrada",
         "Adicionar Empresa", "Editar Empresa", "Nome da Empresa",
         [](UserLocalStorageService& storage, const CompanyModel& initial,
            std::function<void(const CompanyModel&)> onSave, QWidget* parent) -> CompanyListModal* {
             return new CustomCompaniesModal(storage, initial, std::move(onSave), parent);
         },
         &UserLocalStorageService::companies},
    };
    return cases;
}

class CompanyDialogs : public ::testing::TestWithParam<DialogCase> {
protected:
    // A failed ASSERT here keeps the test body from running. The window is exposed first because
    // open() uses it as the parent of the dialogs.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        restart();
        window.resize(testWindowSize());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // The dialog was built on a reference to the service, so it is closed while that service
        // still exists. A test that already closed it finds a null QPointer here and skips this.
        if (dialog)
            dialog->close();
        users.reset();
        storage.reset();
    }

    // A new store and service over the same folder, as after a restart of the program.
    void restart() {
        // The service goes before the store it was built on, and both go before the folder is
        // opened again: a plain assignment would build the new store while the old one was still
        // alive. An open dialog would keep a reference to the old service, so tests close theirs
        // before calling this.
        users.reset();
        storage.reset();
        storage = std::make_unique<LocalStorageService>(fs::path(temp.path().toStdString()));
        users = std::make_unique<UserLocalStorageService>(*storage);
        users->init();
    }

    const CompanyList& list() const { return GetParam().list(*users); }

    // With the default argument the dialog starts with no entry marked; passing a stored entry
    // marks its card. The callback copies the entry into `chosen`, which is not cleared here, so a
    // value from an earlier dialog of the same test would remain.
    CompanyListModal* open(const CompanyModel& initial = CompanyModel()) {
        dialog = GetParam().open(
            *users, initial, [this](const CompanyModel& company) { chosen = company; }, &window);
        // Deletion on close turns the QPointer null, and the tests wait for that to know the
        // dialog is gone. QDialog::open() returns at once, where exec() would block the test
        // before it could click.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }

    // The form appears after the click has returned, so this polls until it exists and is visible.
    // On a timeout it records a failure but does not stop the test, and the result may be null,
    // hence the ASSERT_NE in the callers.
    CustomCompanyUpdateModal* form() {
        CustomCompanyUpdateModal* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            shown = dialog->form();
            return shown != nullptr && shown->isVisible();
        }));
        return shown;
    }

    // Types into a form field as the user does.
    static void type(CustomReactiveTextFormField* field, const QString& text) {
        // Key events pass through the field's masks as real typing does, which setText() on the
        // editor could bypass. Existing text is kept: typing " Sul" into "Beta" gives "Beta Sul".
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), text);
    }

    // Declared first so that it is destroyed last: its destructor removes the folder the store
    // works in.
    QTemporaryDir temp;
    std::unique_ptr<LocalStorageService> storage;
    std::unique_ptr<UserLocalStorageService> users;
    QWidget window;
    QPointer<CompanyListModal> dialog;
    // Empty until the dialog runs its save callback, so has_value() tells a hand-over from a
    // cancelled dialog.
    std::optional<CompanyModel> chosen;
};

TEST_P(CompanyDialogs, AddsAnEntryThroughTheFormWithItsMasksAndKeepsItAfterARestart) {
    const DialogCase& param = GetParam();
    open();
    EXPECT_EQ(dialog->title(), param.title);
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(dialog->emptyText(), nullptr);
    EXPECT_EQ(dialog->emptyText()->text(), param.emptyText);
    saveScreenshot(*dialog, QString::fromStdString("company_list_empty_" + param.name));

    click(dialog->addButton());
    CustomCompanyUpdateModal* entry = form();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title(), param.formNew);
    EXPECT_EQ(entry->nameField()->findChild<QLabel*>("fieldLabel")->text(), param.nameLabel);

    // The name is required: an error notice, and the form stays.
    AlertRecorder alerts;
    // The recorder already exists at this point, so the notice raised by this click is caught.
    click(entry->saveButton());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts()[0].first, ResponseStatusEnum::failed);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->nameField()->errorText(), "Este campo é obrigatório");

    type(entry->nameField(), "Usina Norte");
    // Letters do not go into the postal code; eight digits show as 5 + "-" + 3.
    type(entry->postalCodeField(), "ab");
    EXPECT_EQ(entry->postalCodeField()->text(), "");
    type(entry->postalCodeField(), "12345678");
    EXPECT_EQ(entry->postalCodeField()->text(), "12345-678");
    type(entry->addressField(), "Rua A");
    type(entry->cityField(), "Campinas");
    type(entry->stateField(), "SP");
    saveScreenshot(*entry, QString::fromStdString("company_form_" + param.name));
    // Enter in the last field saves.
    QTest::keyClick(entry->stateField()->editor(), Qt::Key_Return);
    // Saving ends with the form gone, but not necessarily within the key event, so the list is
    // read after this wait.
    QTRY_VERIFY(dialog->form() == nullptr);

    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].name, "Usina Norte");
    // The postal code is stored as displayed, with its hyphen: nine characters for the eight
    // digits typed.
    EXPECT_EQ(list()[0].address.postalCode, "12345-678");
    ASSERT_EQ(dialog->cards().size(), 1u);
    // The capitals belong to the card alone; the stored name above keeps the case it was typed in.
    // Adding an entry does not select it either.
    EXPECT_EQ(dialog->cards()[0]->nameText(), "USINA NORTE");
    EXPECT_FALSE(dialog->cards()[0]->isSelected());
    saveScreenshot(*dialog, QString::fromStdString("company_list_one_" + param.name));
    dialog->close();

    restart();
    // This list was filled by a new service over the same folder, so the values come from disk and
    // not from the memory of the service that saved them.
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].name, "Usina Norte");
    EXPECT_EQ(list()[0].address.street, "Rua A");
    EXPECT_EQ(list()[0].address.city, "Campinas");
    EXPECT_EQ(list()[0].address.state, "SP");
}

TEST_P(CompanyDialogs, PicksEditsAndDeletesEntries) {
    const DialogCase& param = GetParam();
    CompanyModel first(CompanyModel::Fields{.document = "12.345.678/0001-90", .name = "Alfa"});
    // The document and the logo path let the last checks tell the whole entry from one rebuilt out
    // of its name.
    first.logo.path = "/fotos/alfa.png";
    const CompanyModel second(CompanyModel::Fields{.name = "Beta"});
    const bool clients = param.name == "clients";
    // Saving order sets the positions used below: "Alfa" is card and list entry 0, "Beta" is 1.
    for (const CompanyModel& company : {first, second})
        clients ? users->saveClient(company) : users->saveCompany(company);

    // Nothing chosen: "Salvar" says so and the dialog stays.
    open();
    ASSERT_EQ(dialog->cards().size(), 2u);
    AlertRecorder alerts;
    click(dialog->saveButton());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts()[0],
              (AlertRecorder::Alert{ResponseStatusEnum::info, "Nenhuma empresa selecionada"}));
    EXPECT_TRUE(dialog->isVisible());

    // A click on a card marks it, in place: the list is not drawn afresh under the click (it
    // would show empty for a frame). "Salvar" hands over the whole entry.
    CustomCompanyCard* clicked = dialog->cards()[0];
    click(clicked);
    QTRY_VERIFY(dialog->cards().size() == 2u && dialog->cards()[0]->isSelected());
    EXPECT_EQ(dialog->cards()[0], clicked);
    EXPECT_TRUE(clicked->isVisible());
    EXPECT_FALSE(dialog->cards()[1]->isSelected());
    saveScreenshot(*dialog, QString::fromStdString("company_list_selected_" + param.name));

    // Editing keeps the entry's id and fields the form does not show.
    click(dialog->cards()[1]->editButton());
    CustomCompanyUpdateModal* entry = form();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title(), param.formEdit);
    EXPECT_EQ(entry->nameField()->text(), "Beta");
    type(entry->nameField(), " Sul");
    click(entry->saveButton());
    QTRY_VERIFY(dialog->form() == nullptr);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[1].id, second.id);
    EXPECT_EQ(list()[1].name, "Beta Sul");

    // Deleting the selected entry asks first; the chosen copy stays as it was.
    click(dialog->cards()[0]->deleteButton());
    CustomNotificationDialog* confirmation = nullptr;
    // The confirmation is looked up through its card and may appear late. The assignment inside
    // the condition keeps the pointer from the successful try for the lines below.
    QTRY_VERIFY((confirmation = dialog->cards()[0]->deleteConfirmation()) != nullptr);
    EXPECT_EQ(confirmation->content().title, "Excluir empresa?");
    EXPECT_EQ(confirmation->content().message, "Tem certeza que deseja excluir esta empresa?");
    click(confirmation->confirmButton());
    QTRY_COMPARE(dialog->cards().size(), 1u);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].name, "Beta Sul");
    click(dialog->saveButton());
    // Once the dialog is deleted its save callback has run or never will, so `chosen` can be
    // judged.
    QTRY_VERIFY(dialog == nullptr);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, first.id);
    EXPECT_EQ(chosen->document, "12.345.678/0001-90");
    EXPECT_EQ(chosen->logo.path, "/fotos/alfa.png");

    restart();
    ASSERT_EQ(list().size(), 1u);
    // Both changes reached the disk: "Alfa" is gone, and "Beta Sul" still carries the id that
    // "Beta" had.
    EXPECT_EQ(list()[0].id, second.id);
    EXPECT_EQ(list()[0].name, "Beta Sul");
}

// Editing the entry that is selected: it stays selected, and "Salvar" hands over its new values.
TEST_P(CompanyDialogs, TheEditedSelectedEntryStaysSelectedWithItsNewValues) {
    const CompanyModel first(CompanyModel::Fields{.name = "Alfa"});
    const CompanyModel second(CompanyModel::Fields{.name = "Beta"});
    const bool clients = GetParam().name == "clients";
    for (const CompanyModel& company : {first, second})
        clients ? users->saveClient(company) : users->saveCompany(company);

    // The entry is passed as the initial choice, so its card is marked without a click.
    open(second);
    ASSERT_EQ(dialog->cards().size(), 2u);
    EXPECT_TRUE(dialog->cards()[1]->isSelected());
    click(dialog->cards()[1]->editButton());
    CustomCompanyUpdateModal* entry = form();
    ASSERT_NE(entry, nullptr);
    type(entry->nameField(), " Sul");
    click(entry->saveButton());
    QTRY_VERIFY(dialog->form() == nullptr);
    // The cards are fetched anew on each try instead of holding a pointer, so this also works if
    // the list was redrawn after the edit.
    QTRY_VERIFY(dialog->cards().size() == 2u && dialog->cards()[1]->isSelected());
    EXPECT_FALSE(dialog->cards()[0]->isSelected());
    click(dialog->saveButton());
    QTRY_VERIFY(dialog == nullptr);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, second.id);
    EXPECT_EQ(chosen->name, "Beta Sul");
}

TEST_P(CompanyDialogs, CancelAndEscapeChooseNothing) {
    // Both lists get the entry, so the body needs no branch on the case: whichever list the dialog
    // shows holds one card.
    users->saveClient(CompanyModel(CompanyModel::Fields{.name = "Gama"}));
    users->saveCompany(CompanyModel(CompanyModel::Fields{.name = "Gama"}));
    for (int way = 0; way < 2; ++way) {
        open();
        ASSERT_EQ(dialog->cards().size(), 1u);
        // Selecting a card first gives the dialog something it could wrongly hand over; with
        // nothing selected the check would prove little.
        click(dialog->cards()[0]);
        QTRY_VERIFY(dialog->cards().size() == 1u && dialog->cards()[0]->isSelected());
        if (way == 0)
            click(dialog->cancelButton());
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        // The old dialog has to be gone before the next round, since open() overwrites the one
        // pointer to it.
        QTRY_VERIFY(dialog == nullptr);
        EXPECT_FALSE(chosen.has_value());
    }
    // The form too: Esc closes it without saving.
    open();
    click(dialog->addButton());
    CustomCompanyUpdateModal* entry = form();
    ASSERT_NE(entry, nullptr);
    type(entry->nameField(), "Delta");
    // The key goes to the form, not to the list dialog behind it. The typed name gives the form
    // something to discard, and the list must still hold just "Gama".
    QTest::keyClick(entry, Qt::Key_Escape);
    QTRY_VERIFY(dialog->form() == nullptr);
    EXPECT_EQ(list().size(), 1u);
}

// The last argument names the instances after the case, for example
// BothLists/CompanyDialogs.CancelAndEscapeChooseNothing/clients, where gtest would otherwise
// number them.
INSTANTIATE_TEST_SUITE_P(BothLists, CompanyDialogs, ::testing::ValuesIn(dialogCases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace zelmor
