#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QThreadPool>
#include <QElapsedTimer>
#include <QTimer>

#include "core/services/file_service.h"
#include "core/services/folder_picker.h"
#include "core/workers/background_worker.h"
#include "domain/models/test_model.h"

namespace zelmor {

using TestList = std::vector<TestPtr>;

// Keeps the one list of tests known to the program, wherever they are: on a connected
// instrument's drive, in the local tests folder, or both (one entry, matched by
// getIdTestHardware). Heads and data are read by its background worker; copies and deletions
// run on a file thread of their own, one after another. The list and every change to it live on
// the user-interface thread. Tests enter the list and are updated, never removed.
class TestFileService : public QObject {
    Q_OBJECT

public:
    static TestFileService& instance();

    explicit TestFileService(FileService& files,
                             std::chrono::milliseconds initialScanDelay = std::chrono::seconds(1),
                             QObject* parent = nullptr);
    ~TestFileService() override;

    // Start-up, once: starts the worker and, after the initial delay, scans the tests root.
    void init();
    bool isStarted() const { return _started; }

    // The list: the same object for the life of the service, changed in place.
    const TestList& tests() const { return _tests; }

    // Reads the heads of every ".LOG" file under the folder (upper-case extension only) and
    // merges them into the list; the flags say where the folder is.
    void getAllFromFolder(const std::filesystem::path& folder, bool isFromDevice = false,
                          bool isFromLocal = false);
    // Loads the measurement data of the given tests that are not loaded yet.
    void loadTestsData(const TestList& tests);

    // A test whose measurement data could not be read: its getIdTestHardware and the reason.
    struct LoadFailure {
        std::string idTestHardware;
        std::string reason;
    };
    // The reason the last load of the test failed; none when it has not failed (or a later
    // load succeeded).
    std::optional<std::string> loadFailure(const std::string& idTestHardware) const;
    // Copies the tests that are on an instrument and not yet local into the tests folder.
    void downloadFromDevice(const TestList& tests);
    // Deletes a test's local copy; the test stays in the list.
    void deleteFromLocal(const TestPtr& test);
    // Asks for a folder and has the worker write the tests' spreadsheet there.
    void exportTestsXls(const TestList& tests);

    void setFolderPicker(std::shared_ptr<FolderPicker> picker) { _folderPicker = std::move(picker); }

    // True while a scan, load, copy, deletion or export is under way.
    bool isBusy() const;

signals:
    // The list changed (streamTests). Publications are coalesced: the changes of one turn of
    // the event loop are published once, and while changes keep coming (a scan of thousands of
    // logs) at most once per 16 ms, so listeners redraw at screen rate instead of thousands of
    // times. A change is always followed by a publication, and the list read in the slot is
    // always the current one.
    void streamTests();
    // After each download, deletion or export has been fully handled (tests wait on it).
    void operationFinished();
    // The measurement data of a test could not be read (after its failure notice).
    void loadFailed(const zelmor::TestFileService::LoadFailure& failure);

private:
    friend class TestFileServiceProbe;
    struct Request;

    void _initIsolate();
    void _send(IsolateTaskModel task, std::shared_ptr<const Request> request);
    void _handleIsolateResponse(IsolateTaskModel task);
    void _mergeTest(const TestPtr& returned);
    void _publish();
    // A request that carries nothing but its task record.
    void _sendBare(IsolateTaskTypeEnum type);
    void _runOnFileThread(std::function<void()> work);

    FileService& _files;
    std::chrono::milliseconds _initialScanDelay;
    BackgroundWorker _worker;
    // Copies, deletions and folder listings, one at a time, off the user-interface thread.
    QThreadPool _fileThread;
    int _fileOperations = 0;
    QTimer _publishTimer;
    QElapsedTimer _sincePublished;
    TestList _tests;
    std::unordered_map<std::string, std::size_t> _indexByIdHardware;
    // The reasons of the loads that failed, by getIdTestHardware.
    std::unordered_map<std::string, std::string> _loadFailures;
    std::shared_ptr<FolderPicker> _folderPicker;
    bool _started = false;
};

}  // namespace zelmor
