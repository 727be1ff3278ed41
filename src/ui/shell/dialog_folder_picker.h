#pragma once

#include <functional>
#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/services/folder_picker.h"

namespace zelmor {

class UserLocalStorageService;

// Asks for a folder with the system's folder dialog, over the given window (or the active one).
// Each purpose (the report's PDF, the spreadsheet export) remembers the folder last chosen for it
// and opens there; the first time, or when that folder is gone, it opens in the documents
// folder's "Zelmor/Relatórios", made then. Never in the program's working directory.
class DialogFolderPicker : public FolderPicker {
public:
    static constexpr char kReportPurpose[] = "report";
    static constexpr char kSpreadsheetPurpose[] = "spreadsheet";

    // The dialog itself: the parent window, the title and the folder it opens in; the chosen
    // folder, or an empty text when cancelled. Tests answer with one of their own.
    using Ask = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;

    DialogFolderPicker(std::string purpose, UserLocalStorageService& storage,
                       QWidget* window = nullptr, Ask ask = {}, QString documents = {});

    std::optional<std::string> pickFolder(const std::string& title) override;

    // Where the next dialog opens; the default folder is made when it is the answer.
    QString startFolder() const;
    // The documents folder's "Zelmor/Relatórios".
    QString defaultFolder() const;

private:
    std::string _purpose;
    UserLocalStorageService& _storage;
    QPointer<QWidget> _window;
    Ask _ask;
    QString _documents;
};

}  // namespace zelmor
