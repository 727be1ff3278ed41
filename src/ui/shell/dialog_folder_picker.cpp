#include "ui/shell/dialog_folder_picker.h"

#include <QFileDialog>

namespace zelmor {

std::optional<std::string> DialogFolderPicker::pickFolder(const std::string& title) {
    const QString folder = QFileDialog::getExistingDirectory(_window, QString::fromStdString(title),
                                                             QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

}  // namespace zelmor
