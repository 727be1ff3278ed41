/*
 * Picks the documents folder anew on each call: a non-empty environment variable wins and is taken
 * unchecked, otherwise Qt is asked, and an empty answer from it becomes a StateError.
 */
#include "core/storage/documents_folder.h"

#include <cstdlib>

#include <QStandardPaths>
#include <QString>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

std::filesystem::path DocumentsFolder::path() {
    const char* override = std::getenv(kOverrideVariable);
    if (override != nullptr && *override != '\0') {
        return std::filesystem::path(override);
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        throw StateError("the system names no documents folder");
    }
    return std::filesystem::path(documents.toStdString());
}

}  // namespace zelmor
