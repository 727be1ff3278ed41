#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QThreadPool>
#include <QElapsedTimer>
#include <QTimer>

#include "core/judgement/judgement_criteria.h"
#include "core/services/file_service.h"
#include "core/services/folder_picker.h"
#include "core/workers/background_worker.h"
#include "domain/models/test_model.h"

namespace zelmor {

using TestList = std::vector<TestPtr>;

// Keeps the one list of tests known to the program, wherever they are: on a connected
// instrument's drive, in the local tests folder, or both. One entry is one recording
// (getIdTestRecording: serial number, test number and recording time), so a number recorded
// again after the instrument's memory was cleared is a test of its own, and so is each local
// copy of another recording, whatever its file name. Heads and data are read by its background
// worker; copies and deletions run on a file thread of their own, one after another. The list
// and every change to it live on the user-interface thread. Tests enter the list and are
// updated, never removed.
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
    // merges them into the list; the flags say where the folder is. Once every head of an
    // instrument's drive has been read, tests that the list still places on that drive and that
    // were not found there are no longer on it. Sub-folders of a local folder that cannot be
    // read are told to the user.
    void getAllFromFolder(const std::filesystem::path& folder, bool isFromDevice = false,
                          bool isFromLocal = false);
    // Loads the measurement data of the given tests that are not loaded yet, header and samples
    // from the same local copy; a copy that now holds another recording fails to load.
    void loadTestsData(const TestList& tests);

    // A test whose measurement data could not be read: its getIdTestRecording and the reason.
    struct LoadFailure {
        std::string idTestRecording;
        std::string reason;
    };
    // The reason the last load of the test failed; none when it has not failed (or a later
    // load succeeded).
    std::optional<std::string> loadFailure(const std::string& idTestRecording) const;
    // Copies the tests that are on an instrument and not yet local into the tests folder, by the
    // rules of LocalTestStore: a copy of the same recording already there is taken as it is,
    // nothing stored is replaced. A test whose local copy has gone is copied again. The
    // notification says what happened, also when nothing needed copying; with
    // `Told::failuresOnly` only what failed is told, for a caller that tells the rest itself.
    // `done` runs once the tests' paths say where their copies are, before operationFinished.
    enum class Told { everything, failuresOnly };
    void downloadFromDevice(const TestList& tests, std::function<void()> done = {},
                            Told told = Told::everything);
    // Deletes a test's local copy; the test stays in the list.
    void deleteFromLocal(const TestPtr& test);
    // Asks for a folder and has the worker write the tests' spreadsheet there, its "Parecer"
    // sheet judged by `criteria`.
    void exportTestsXls(const TestList& tests, const JudgementCriteria& criteria = {});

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
    struct ScanBatch;
    // What the service last saw of an entry's paths, and when a path was last cleared by
    // someone else (a deletion), in the numbering of requests sent: a reply to a request sent
    // before that clearing never brings the path back.
    struct PathWatch {
        std::string local;
        std::string device;
        std::uint64_t localClearedAt = 0;
        std::uint64_t deviceClearedAt = 0;
    };

    void _initIsolate();
    void _send(IsolateTaskModel task, std::shared_ptr<const Request> request,
               std::shared_ptr<ScanBatch> batch = nullptr);
    void _handleIsolateResponse(IsolateTaskModel task, std::uint64_t sentAt,
                                const std::shared_ptr<ScanBatch>& batch, const Request& request);
    // The entry whose load failed loses a local path whose file has gone.
    void _forgetGoneCopy(const TestModel& asked);
    void _mergeTest(const TestPtr& returned, bool isLoad, std::uint64_t sentAt, ScanBatch* batch);
    void _publish();
    // A request that carries nothing but its task record.
    void _sendBare(IsolateTaskTypeEnum type);
    void _runOnFileThread(std::function<void()> work);
    // Takes note of paths cleared outside the service since it last looked; run before requests
    // leave, so every clearing is dated between the requests sent before and after it.
    void _noticeClearedPaths();
    void _noticeClearedPaths(const TestModel& test, PathWatch& watch) const;
    // Sets an entry's paths as the service's own change (not a clearing to remember).
    void _setPaths(TestModel& test, std::string local, std::string device);
    // The end of a drive's scan: what was not found there is not on it.
    void _finishScan(ScanBatch& batch);

    FileService& _files;
    std::chrono::milliseconds _initialScanDelay;
    BackgroundWorker _worker;
    // Copies, deletions and folder listings, one at a time, off the user-interface thread.
    QThreadPool _fileThread;
    int _fileOperations = 0;
    QTimer _publishTimer;
    QElapsedTimer _sincePublished;
    TestList _tests;
    std::unordered_map<std::string, std::size_t> _indexByRecording;
    std::unordered_map<const TestModel*, PathWatch> _watches;
    // Numbers the requests sent; see PathWatch.
    std::uint64_t _sequence = 0;
    // The reasons of the loads that failed, by getIdTestRecording.
    std::unordered_map<std::string, std::string> _loadFailures;
    std::shared_ptr<FolderPicker> _folderPicker;
    bool _started = false;
};

}  // namespace zelmor
