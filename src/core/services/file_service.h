#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kovu_exception/response_status_model.h"

namespace zelmor {

// The program's place on disk and the few file operations the test file service needs. The
// operations answer with a ResponseStatusModel or false instead of raising, and are safe to call
// from any thread (the test file service runs the slow ones off the user-interface thread).
class FileService {
public:
    // The process-wide instance over the documents folder (ZELMOR_DOCUMENTS_DIR overrides it).
    static FileService& instance();

    // A service over another documents folder; tests use one in a temporary folder.
    explicit FileService(std::filesystem::path documentsFolder);

    // Start-up step, once: sets the tests root (documents folder/Zelmor/Tests) and creates it
    // when missing. A failure to create it only shows later, as failed copies.
    void init();
    bool isStarted() const { return _started; }

    const std::filesystem::path& appDocDir() const { return _appDocDir; }
    // Where local copies of tests live: one folder per instrument, one file per test.
    const std::filesystem::path& testsPath() const { return _testsPath; }

    // Every path is acceptable as an application folder; kept as the one place to tighten.
    bool isValidAppFolder(const std::filesystem::path& path) const;
    bool isFolderExist(const std::filesystem::path& path) const;
    bool hasFile(const std::filesystem::path& path) const;

    // Creates the folder and any missing parents; an existing folder is a success.
    ResponseStatusModel createFolder(const std::filesystem::path& path) const;

    // Copies `source` to `target`, replacing a file there. The bytes go to a temporary file in
    // the target's folder that is renamed into place only when complete, so a copy cut short
    // (an instrument unplugged, a full disk) never leaves a partial file under the target's
    // name. Any failure answers the plain failure.
    ResponseStatusModel copyFile(const std::filesystem::path& source,
                                 const std::filesystem::path& target) const;

    // Removes a file. A file that is already gone counts as removed.
    ResponseStatusModel deleteFile(const std::filesystem::path& path) const;

    // Every regular file under the folder and its sub-folders (not folders, not links), in the
    // order the system lists them; empty when the folder does not exist. Folders that cannot be
    // read and entries that vanish while listing are skipped.
    std::vector<std::filesystem::path> getAllFilesFromFolderAsync(
        const std::filesystem::path& folder) const;

    // A folder name made from an instrument's serial number: "/" becomes "-" (so A123/4 is
    // stored as A123-4), and anything else that could leave the tests root or is not a file name
    // ("\\", control characters, a name of only dots, an empty name, invalid UTF-8, more than
    // 255 bytes) is replaced.
    static std::string safeFolderName(const std::string& serialNumber);

    // The local copy's path of test `testNumber` of the instrument `serialNumber`:
    // tests root/<safe folder>/<number>.LOG. A StateError when the result would not lie inside
    // the tests root (for example when the root's own folders are links elsewhere).
    std::filesystem::path localTestPath(const std::string& serialNumber,
                                        std::int64_t testNumber) const;

private:
    std::filesystem::path _appDocDir;
    std::filesystem::path _testsPath;
    bool _started = false;
};

}  // namespace zelmor
