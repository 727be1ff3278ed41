/*
 * Stores a log only when its recording is not on disk yet. store() reads the log's head to learn
 * the instrument and the recording, then asks _copiesIn() for what each candidate folder already
 * holds. If no copy turns up, it tries file names in turn and leaves the writing to
 * FileService::storeCopy(). The index in _folders lasts as long as the store and gains an entry
 * after each import, so later calls in a run find earlier copies without listing the folder again.
 */
#include "core/services/local_test_store.h"

#include <exception>
#include <vector>

#include "core/adapters/test_file_adapter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace fs = std::filesystem;

namespace {

// A name can be looked at without following it: a link or anything else there takes the name.
bool nameTaken(const fs::path& path) {
    // With an error code the lookup does not throw. A failure other than "not found" gives another
    // type, so a name that cannot be examined counts as taken.
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

LocalTestStore::LocalTestStore(const FileService& files) : _files(files) {}

std::string LocalTestStore::recordingFileName(const TestModel& head, int attempt) {
    // A head without a valid time gets zeros in its place: test 6 becomes "6-00000000-000000.LOG",
    // and further ones differ only by the attempt.
    std::string name = std::to_string(head.index) + "-";
    // Log times are wall-clock times kept as UTC: written as they read on the instrument.
    name += head.createdAt && head.createdAt->isValid()
                ? head.createdAt->toUTC().toString("yyyyMMdd-HHmmss").toStdString()
                : std::string("00000000-000000");
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name + ".LOG";
}

LocalTestStore::Copies& LocalTestStore::_copiesIn(const fs::path& folder) {
    const auto known = _folders.find(folder);
    if (known != _folders.end())
        return known->second;
    // The entry is made before listing, so a folder that does not exist is remembered as empty.
    // The reference stays valid when other folders are added, because std::map does not move its
    // elements.
    Copies& copies = _folders[folder];
    for (const fs::path& path : _files.getAllFilesFromFolderAsync(folder)) {
        if (!FileService::isTestLogName(path))
            continue;
        try {
            // emplace keeps the first path found when two files hold the same recording.
            copies.emplace(TestFileAdapter::readHeadFromFile(path)->getIdTestRecording(), path);
        } catch (const std::exception&) {
            // Not a log, or not one that can be read: it holds no recording to compare with.
        }
    }
    return copies;
}

LocalTestStore::Result LocalTestStore::store(const fs::path& source,
                                             const std::optional<std::string>& expectedRecording) {
    Result result;
    try {
        const TestPtr head = TestFileAdapter::readHeadFromFile(source);
        const std::string recording = head->getIdTestRecording();
        if (expectedRecording && recording != *expectedRecording) {
            throw StateError("'" + source.string() +
                             "' holds another recording than the one listed");
        }
        const fs::path folder = _files.instrumentFolder(head->serialNumber());
        std::vector<fs::path> looked{folder};
        if (const auto legacy = _files.legacyInstrumentFolder(head->serialNumber())) {
            looked.push_back(*legacy);
        }
        for (const fs::path& place : looked) {
            const Copies& copies = _copiesIn(place);
            const auto present = copies.find(recording);
            // The index can be older than the disk: a copy deleted since it was read does not
            // count, and the log is stored again.
            if (present != copies.end() && _files.hasFile(present->second)) {
                result.status = Status::present;
                result.path = present->second;
                return result;
            }
        }

        // Created only now, so a log that is already present or cannot be read leaves no empty
        // folder behind.
        if (!_files.isFolderExist(folder)) {
            const ResponseStatusModel created = _files.createFolder(folder);
            if (!created.isSuccess()) {
                throw FileSystemError("cannot create the folder '" + folder.string() + "'");
            }
        }
        // The copy must hold the recording that was asked for, whatever happened to the source
        // while it was read.
        const FileService::CopyCheck sameRecording = [&recording](const fs::path& written) {
            if (TestFileAdapter::readHeadFromFile(written)->getIdTestRecording() != recording) {
                throw FormatError("the copy does not hold the recording that was read");
            }
        };
        constexpr int kMaxAttempts = 1000;
        // Attempt 0 is the plain number and attempts 1 to 999 use recordingFileName, so the last
        // name tried ends in "-999.LOG".
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            const fs::path target = folder / (attempt == 0 ? std::to_string(head->index) + ".LOG"
                                                           : recordingFileName(*head, attempt));
            // Spares writing a whole copy for a name known to be taken. The name can still be
            // taken after this check, which is why targetExists also moves on to the next one.
            if (nameTaken(target))
                continue;
            const FileService::StoreAnswer answer = _files.storeCopy(source, target, sameRecording);
            if (answer.result == FileService::StoreAnswer::Result::targetExists)
                continue;
            if (answer.result == FileService::StoreAnswer::Result::failed) {
                throw FileSystemError(answer.reason);
            }
            // Assigned rather than emplaced, so that it replaces the path of a copy that has gone.
            _copiesIn(folder)[recording] = target;
            result.status = Status::imported;
            result.path = target;
            return result;
        }
        throw FileSystemError("no free file name for test " + std::to_string(head->index) +
                              " in '" + folder.string() + "'");
    } catch (const std::exception& error) {
        // A fresh Result is refused and has no path, so nothing filled in before the throw reaches
        // the caller.
        result = Result{};
        result.reason = error.what();
        return result;
    }
}

}  // namespace zelmor
