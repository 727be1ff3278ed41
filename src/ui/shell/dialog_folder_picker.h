#pragma once

#include <QPointer>
#include <QWidget>

#include "core/services/folder_picker.h"

namespace zelmor {

// Asks for a folder with the system's folder dialog, over the given window.
class DialogFolderPicker : public FolderPicker {
public:
    explicit DialogFolderPicker(QWidget* window = nullptr) : _window(window) {}
    std::optional<std::string> pickFolder(const std::string& title) override;

private:
    QPointer<QWidget> _window;
};

}  // namespace zelmor
