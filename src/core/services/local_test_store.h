#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/services/file_service.h"
#include "domain/models/test_model.h"

namespace zelmor {

// Brings test logs into the local tests folder, by the one set of rules that the program's
// downloads and `zelmor-cli import` share:
// - the folder is the instrument's (FileService::instrumentFolder of the serial number in the
//   log's own header);
// - a copy of the same recording (serial number, test number and recording time) already in that
//   folder, or in the folder earlier versions used for the instrument, under any name, makes the
//   log present and nothing is written;
// - otherwise the log takes the number's file name ("6.LOG") when no file has it, else the number
//   followed by the recording time ("6-20261215-215219.LOG", then "...-2.LOG" and on);
// - nothing stored is ever replaced, and a copy counts only once it is complete, checked (its
//   size, and its header naming the same recording) and synced under its name.
// Not thread-safe: one store serves one run of copies on one thread. It remembers the folders it
// has looked into for that run.
class LocalTestStore {
public:
    enum class Status { imported, present, refused };
    struct Result {
        Status status = Status::refused;
        std::filesystem::path path;  // the copy, new (imported) or already there (present)
        std::string reason;          // why it was refused
    };

    explicit LocalTestStore(const FileService& files);

    // Stores the log at `source`. With `expectedRecording` (a getIdTestRecording) the log is
    // refused unless it still holds that recording: a drive's file may have been written anew
    // since it was listed.
    Result store(const std::filesystem::path& source,
                 const std::optional<std::string>& expectedRecording = std::nullopt);

    // The name a recording takes when the number's own file name is taken: the number, "-", the
    // recording time as yyyyMMdd-HHmmss and, from the second attempt on, "-" and the attempt.
    static std::string recordingFileName(const TestModel& head, int attempt);

private:
    using Copies = std::unordered_map<std::string, std::filesystem::path>;
    // The recordings of the logs in `folder` and its sub-folders, read once per store.
    Copies& _copiesIn(const std::filesystem::path& folder);

    const FileService& _files;
    std::map<std::filesystem::path, Copies> _folders;
};

}  // namespace zelmor
