/*
 * Runs a folder question from start to end: it picks a starting folder, asks through _ask and
 * stores the answer under _purpose. That stored answer is the first candidate for the next start.
 * Replacing _ask changes only the dialog, not the choice of folder or the remembering.
 */
#include "ui/shell/dialog_folder_picker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/services/user_local_storage_service.h"

namespace zelmor {

namespace {
QString systemDialog(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}
}  // namespace

DialogFolderPicker::DialogFolderPicker(std::string purpose, UserLocalStorageService& storage,
                                       QWidget* window, Ask ask, QString documents)
    : _purpose(std::move(purpose)),
      _storage(storage),
      _window(window),
      _ask(ask ? std::move(ask) : Ask(&systemDialog)),
      _documents(std::move(documents)) {}

QString DialogFolderPicker::defaultFolder() const {
    QString documents = _documents;
    // The folder given to the constructor comes first, then the system's documents location, and
    // the home folder when that is empty too.
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("Zelmor/Relatórios"));
}

QString DialogFolderPicker::startFolder() const {
    if (const std::optional<std::string> last = _storage.lastFolder(_purpose)) {
        const QString folder = QString::fromStdString(*last);
        // A remembered path that is gone, or is now a file, is passed over but not erased.
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString folder = defaultFolder();
    // Made when first used; if it cannot be, the dialog still opens near it.
    if (!QDir().mkpath(folder))
        return QFileInfo(folder).absolutePath();
    return folder;
}

std::optional<std::string> DialogFolderPicker::pickFolder(const std::string& title) {
    // _window turns null by itself when its widget is destroyed, and the active window then takes
    // its place.
    QWidget* parent = _window ? _window.data() : QApplication::activeWindow();
    const QString folder = _ask(parent, QString::fromStdString(title), startFolder());
    // A cancelled dialog returns before anything is stored, so the folder remembered earlier
    // stays.
    if (folder.isEmpty())
        return std::nullopt;
    _storage.rememberFolder(_purpose, folder.toStdString());
    return folder.toStdString();
}

}  // namespace zelmor
