#pragma once

#include <filesystem>

namespace zelmor {

// The user's documents folder, where the program keeps its boxes and its tests folder. The
// environment variable ZELMOR_DOCUMENTS_DIR, when set and not empty, replaces it: tests, demos
// and portable installations point the program at a folder of their own with it.
class DocumentsFolder {
public:
    static constexpr const char* kOverrideVariable = "ZELMOR_DOCUMENTS_DIR";

    // The folder; it may not exist yet. A StateError when the system names no documents folder.
    static std::filesystem::path path();
};

}  // namespace zelmor
