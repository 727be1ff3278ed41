// The folder dialogs of the report and of the spreadsheet export: where each one opens, over real
// folders and the real user box in a temporary folder; the dialog itself answers from the test.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/i18n/qt_translations.h"
#include "core/services/user_local_storage_service.h"
#include "core/storage/local_storage_service.h"
#include "ui/screenshots.h"
#include "ui/shell/dialog_folder_picker.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

class RememberedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        documents = QString::fromStdString((root / "Documentos").string());
        startStores();
    }

    // The stores as the program opens them, again after a restart.
    void startStores() {
        users.reset();
        storage = std::make_unique<LocalStorageService>(root / "boxes");
        storage->initUser();
        users = std::make_unique<UserLocalStorageService>(*storage);
    }

    // A picker whose dialog notes where it opened and answers with `answer`.
    std::unique_ptr<DialogFolderPicker> picker(const char* purpose) {
        return std::make_unique<DialogFolderPicker>(
            purpose, *users, nullptr,
            [this](QWidget*, const QString& title, const QString& start) {
                titles.push_back(title);
                starts.push_back(start);
                return answer;
            },
            documents);
    }

    QTemporaryDir temp;
    fs::path root;
    QString documents;
    std::unique_ptr<LocalStorageService> storage;
    std::unique_ptr<UserLocalStorageService> users;
    QString answer;
    std::vector<QString> titles;
    std::vector<QString> starts;
};

TEST_F(RememberedFolders, EachDialogOpensWhereItsLastFolderWasChosen) {
    const QString defaultFolder = QDir(documents).filePath("Zelmor/Relatórios");
    const QString chosen = QString::fromStdString((root / "obra 7").string());
    ASSERT_TRUE(QDir().mkpath(chosen));

    // The first time: the documents folder's own, made then; cancelled, nothing is remembered.
    auto report = picker(DialogFolderPicker::kReportPurpose);
    EXPECT_EQ(report->pickFolder("Salvar relatório"), std::nullopt);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], defaultFolder);
    EXPECT_EQ(titles[0], "Salvar relatório");
    EXPECT_TRUE(QDir(defaultFolder).exists());

    answer = chosen;
    EXPECT_EQ(report->pickFolder("Salvar relatório"), chosen.toStdString());
    // After a restart the report's dialog opens there; the spreadsheet's keeps its own.
    startStores();
    report = picker(DialogFolderPicker::kReportPurpose);
    auto sheet = picker(DialogFolderPicker::kSpreadsheetPurpose);
    answer.clear();
    report->pickFolder("Salvar relatório");
    sheet->pickFolder("Exportar XLS");
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[2], chosen);
    EXPECT_EQ(starts[3], defaultFolder);

    // A remembered folder that is gone gives way to the default one.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    report->pickFolder("Salvar relatório");
    EXPECT_EQ(starts.back(), defaultFolder);
    EXPECT_NE(starts.back(), QDir::currentPath());
}

// Qt's own dialog in the program's language: the folder dialog the user meets, and back to
// English when the language is.
TEST_F(RememberedFolders, QtsOwnDialogSpeaksTheLanguageInForce) {
    ASSERT_TRUE(QtTranslations::use("pt_BR"));
    EXPECT_EQ(QtTranslations::current(), "pt_BR");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");

    QWidget window;
    window.resize(testWindowSize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto report = std::make_unique<DialogFolderPicker>(
        DialogFolderPicker::kReportPurpose, *users, &window,
        [](QWidget* parent, const QString& title, const QString& start) {
            QFileDialog dialog(parent, title, start);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.resize(900, 520);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
            QStringList texts;
            for (const QPushButton* button : buttons)
                texts << button->text();
            EXPECT_FALSE(texts.contains("&Choose") || texts.contains("Cancel"))
                << texts.join("|").toStdString();
            EXPECT_EQ(dialog.directory().absolutePath(), start);
            saveScreenshot(dialog, "folder_dialog_pt_BR");
            return QString();
        },
        documents);
    EXPECT_EQ(report->pickFolder("Salvar relatório"), std::nullopt);

    EXPECT_TRUE(QtTranslations::use("en_US"));
    EXPECT_EQ(QtTranslations::current(), "");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
}

}  // namespace
}  // namespace zelmor
