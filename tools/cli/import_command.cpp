/*
 * Brings logs, named singly or found in folders, into the documents folder and prints one line for
 * each result. Each operand is sorted into missing, file or folder; files and the logs of folders
 * go through LocalTestStore, and its answers and the refusals made here meet in one report step.
 * That step also remembers whether anything was refused, which decides the exit status at the end.
 * A refusal does not stop the remaining operands.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli_common.h"
#include "core/services/file_service.h"
#include "core/services/local_test_store.h"
#include "core/storage/documents_folder.h"

namespace zelmor::cli {

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string file;
    LocalTestStore::Status status = LocalTestStore::Status::refused;
    std::string path;
    std::string reason;
};

void print(const Line& line, bool json) {
    // Indexed by the numeric value of the status, so the order here must follow that of
    // LocalTestStore::Status.
    static constexpr const char* kStatus[] = {"imported", "present", "refused"};
    const char* status = kStatus[static_cast<int>(line.status)];
    if (json) {
        Json record = Json::object();
        record["file"] = line.file;
        record["status"] = status;
        // An empty path or reason becomes null, so a record has the same four keys whatever the
        // status.
        record["path"] = line.path.empty() ? Json(nullptr) : Json(line.path);
        record["reason"] = line.reason.empty() ? Json(nullptr) : Json(line.reason);
        std::cout << dumpLine(record) << '\n';
    } else if (line.status == LocalTestStore::Status::refused) {
        std::cout << status << ' ' << line.file << ": " << line.reason << '\n';
    } else {
        std::cout << status << ' ' << line.file << " -> " << line.path << '\n';
    }
}

Line refused(std::string file, std::string reason) {
    return Line{std::move(file), LocalTestStore::Status::refused, {}, std::move(reason)};
}

}  // namespace

// Brings logs into the program's tests folder by the program's own download rules
// (LocalTestStore): one line per log, imported, present or refused.
int runImport(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed =
        parseCommandLine(args, "import", {"--json"}, {"--documents"});
    if (!parsed)
        return kExitUsage;
    if (parsed->files.empty()) {
        printUsage();
        return kExitUsage;
    }
    const bool json = parsed->has("--json");

    fs::path documents = parsed->option("--documents");
    // The default folder is looked up only without --documents, so a failure of that lookup cannot
    // stop a run that names its folder.
    if (documents.empty()) {
        try {
            documents = DocumentsFolder::path();
        } catch (const std::exception& error) {
            std::cerr << "zelmor-cli import: " << error.what() << '\n';
            return kExitFailed;
        }
    }
    FileService files(documents);
    files.init();
    LocalTestStore store(files);

    bool anyRefused = false;
    // Results have to pass through here: printing a line directly would leave a refusal out of the
    // exit status.
    const auto report = [&](const Line& line) {
        anyRefused = anyRefused || line.status == LocalTestStore::Status::refused;
        print(line, json);
    };
    const auto importLog = [&](const fs::path& log) {
        const LocalTestStore::Result result = store.store(log);
        report(Line{log.string(), result.status, result.path.string(), result.reason});
    };

    for (const std::string& operand : parsed->files) {
        std::error_code error;
        // With the error_code argument a failed lookup does not throw. Only a missing path is
        // refused here; anything else that is not a folder goes to the store, whose answer is
        // reported.
        const fs::file_status status = fs::status(operand, error);
        if (status.type() == fs::file_type::not_found) {
            report(refused(operand, "no such file or folder"));
            continue;
        }
        if (status.type() != fs::file_type::directory) {
            importLog(operand);
            continue;
        }
        // A folder, such as a mounted instrument drive: its logs as a scan finds them, in a
        // stable order.
        std::vector<fs::path> unreadable;
        std::vector<fs::path> logs;
        for (const fs::path& path : files.getAllFilesFromFolderAsync(operand, &unreadable)) {
            if (FileService::isTestLogName(path))
                logs.push_back(path);
        }
        // Sorting makes the order of the output independent of the order in which the scan returns
        // the files.
        std::sort(logs.begin(), logs.end());
        for (const fs::path& folder : unreadable)
            report(refused(folder.string(), "the folder cannot be read"));
        // Only when no subfolder was reported as unreadable: otherwise the operand already has its
        // refusal lines. Either way a folder without logs ends in a failure status.
        if (logs.empty() && unreadable.empty())
            report(refused(operand, "no test log (*.LOG) in the folder"));
        for (const fs::path& log : logs)
            importLog(log);
    }
    // A log that was already present counts as success; with three logs imported and one refused
    // the status is still kExitFailed, though the three stay imported.
    return anyRefused ? kExitFailed : kExitOk;
}

}  // namespace zelmor::cli
