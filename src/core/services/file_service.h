#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
    // name. A copy counts only when it holds as many bytes as the source had when it was opened
    // (a drive that ends a read early gives a cut copy), and after the rename the folder is
    // synced too, so a power cut cannot lose the new name. Any failure answers the plain
    // failure.
    ResponseStatusModel copyFile(const std::filesystem::path& source,
                                 const std::filesystem::path& target) const;

    // The answer of storeCopy.
    struct StoreAnswer {
        enum class Result { stored, targetExists, failed };
        Result result = Result::failed;
        std::string reason;  // why it failed, for the log and the command line
    };
    // Checks the written copy before it takes its name: throws to refuse it.
    using CopyCheck = std::function<void(const std::filesystem::path& written)>;
    // copyFile that never replaces: a file (or anything else) already under `target` is left
    // alone and answered targetExists, even when it appears while the copy is written. `check`,
    // when given, is run on the complete copy before it takes its name.
    StoreAnswer storeCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                          const CopyCheck& check = {}) const;

    // Removes a file. A file that is already gone counts as removed.
    ResponseStatusModel deleteFile(const std::filesystem::path& path) const;

    // Every regular file under the folder and its sub-folders (not folders, not links), in the
    // order the system lists them; empty when the folder does not exist. Folders that cannot be
    // read and entries that vanish while listing are skipped; the folders that could not be read
    // (the folder itself included) are added to `unreadable` when it is given.
    std::vector<std::filesystem::path> getAllFilesFromFolderAsync(
        const std::filesystem::path& folder,
        std::vector<std::filesystem::path>* unreadable = nullptr) const;

    // Whether a file's name marks it as a test log: it ends with ".LOG", upper case, as
    // instruments write them.
    static bool isTestLogName(const std::filesystem::path& path);

    // A folder name made from an instrument's serial number: "/" becomes "-" (so A123/4 is
    // stored as A123-4), and anything else that could leave the tests root or is not a file name
    // ("\\", control characters, a name of only dots, an empty name, invalid UTF-8, more than
    // 255 bytes) is replaced.
    static std::string safeFolderName(const std::string& serialNumber);

    // The name of the folder that holds the tests of the instrument `serialNumber`, one to one:
    // the serial number itself when it is a safe folder name without "~"; otherwise its safe
    // name (cut to leave room), "~" and the serial number's bytes in hexadecimal (or, for a
    // serial number longer than 16 bytes, "h" and 32 hexadecimal digits of its SHA-256), so
    // "A/1" and "A-1" never share a folder.
    static std::string instrumentFolderName(const std::string& serialNumber);

    // The folder of the instrument's tests: tests root/<instrumentFolderName>. A StateError when
    // it would not lie inside the tests root (for example when the root's own folders are links
    // elsewhere).
    std::filesystem::path instrumentFolder(const std::string& serialNumber) const;
    // Where earlier versions of the program kept this instrument's tests (tests
    // root/<safeFolderName>), when that differs from instrumentFolder; still read, never written.
    std::optional<std::filesystem::path> legacyInstrumentFolder(
        const std::string& serialNumber) const;

    // The plain name of a local copy of test `testNumber` of the instrument `serialNumber`:
    // instrumentFolder/<number>.LOG. Same StateError as instrumentFolder.
    std::filesystem::path localTestPath(const std::string& serialNumber,
                                        std::int64_t testNumber) const;

private:
    std::filesystem::path _appDocDir;
    std::filesystem::path _testsPath;
    bool _started = false;
};

}  // namespace zelmor
