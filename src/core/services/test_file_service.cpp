#include "core/services/test_file_service.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

#include <tuple>
#include <unordered_set>

#include "core/adapters/test_file_adapter.h"
#include "core/helpers/app_helper.h"
#include "core/services/local_test_store.h"
#include "core/state/app_wrap_cubit.h"
#include "domain/models/test_megohmmeter_model.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

namespace fs = std::filesystem;

Q_LOGGING_CATEGORY(lcTestFiles, "zelmor.testfiles")

// What a request carries to the worker besides its task record. Built on the user-interface
// thread from copies; the worker only reads it.
struct TestFileService::Request {
    fs::path path;    // readTest: the log; exportXls: the target folder
    TestPtr test;     // loadTestData: a clone of the test
    TestList tests;   // exportXls: clones of the tests
    JudgementCriteria criteria;  // exportXls: the limits of the "Parecer" sheet
};

// The heads of one folder's logs, read by one call of getAllFromFolder.
struct TestFileService::ScanBatch {
    fs::path folder;
    bool isFromDevice = false;
    std::size_t outstanding = 0;
    // Entries whose instrument path this scan found on the drive.
    std::unordered_set<const TestModel*> found;
};

namespace {

constexpr const char* kIsFromLocal = "isFromLocal";
constexpr const char* kIsFromDevice = "isFromDevice";

// The head of one log: magic, general header and the kind's info header, read as exactly those
// bytes. A file that is not a log is answered as failed without a report: tests folders and
// instrument drives hold other files too.
IsolateTaskModel isolateProcessReadTestInfo(const fs::path& path, IsolateTaskModel task) {
    try {
        const TestPtr test = TestFileAdapter::readHeadFromFile(path);
        const Json* flags = std::any_cast<Json>(&task.data);
        if (flags != nullptr && flags->value(kIsFromLocal, false)) test->pathLocal = path.string();
        if (flags != nullptr && flags->value(kIsFromDevice, false)) {
            test->pathDevice = path.string();
        }
        task.setSuccess();
        task.data = test;
    } catch (const NotATestLogError&) {
        task.setFailed();
    } catch (...) {
        KovuException::handleCurrent();
        task.setFailed();
    }
    return task;
}

// What a failure says of itself, without the class name the diagnostic log adds.
std::string reasonOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return KovuException::describe(failure);
    }
}

// The whole local copy, header and samples, read into a new record that keeps the entry's
// identity inside the program and its paths. A copy that no longer holds the entry's recording
// (written anew by hand) fails: a screen must never show one recording's header over another's
// samples.
IsolateTaskModel isolateProcessLoadTestData(const TestPtr& test, IsolateTaskModel task) {
    try {
        if (test->pathLocal.empty()) {
            throw StateError("test '" + test->name + "' has no local copy to load");
        }
        const TestPtr loaded = TestFileAdapter::loadFromFile(test->pathLocal);
        if (loaded->getIdTestRecording() != test->getIdTestRecording()) {
            throw FormatError("'" + test->pathLocal + "' now holds another recording than test '" +
                              test->name + "'");
        }
        loaded->id = test->id;
        loaded->pathLocal = test->pathLocal;
        loaded->pathDevice = test->pathDevice;
        task.setSuccess();
        task.data = loaded;
    } catch (...) {
        KovuException::handleCurrent();
        task.setFailed();
        // Which test could not be read, and why: a screen waiting for it shows the reason.
        task.data = TestFileService::LoadFailure{test->getIdTestRecording(),
                                                 reasonOf(std::current_exception())};
    }
    return task;
}

IsolateTaskModel isolateProcessExportXls(const fs::path& folder, const TestList& tests,
                                         const JudgementCriteria& criteria,
                                         IsolateTaskModel task) {
    try {
        const fs::path written =
            TestFileAdapter::exportToXls(folder, tests, QDateTime::currentDateTime(), criteria);
        qCInfo(lcTestFiles).noquote() << "Exported" << tests.size() << "tests to"
                                      << QString::fromStdString(written.string());
        task.setSuccess();
    } catch (...) {
        KovuException::handleCurrent();
        task.setFailed();
    }
    return task;
}

}  // namespace

TestFileService& TestFileService::instance() {
    static auto* service = new TestFileService(FileService::instance());
    return *service;
}

TestFileService::TestFileService(FileService& files, std::chrono::milliseconds initialScanDelay,
                                 QObject* parent)
    : QObject(parent),
      _files(files),
      _initialScanDelay(initialScanDelay),
      _worker(QStringLiteral("test-files")) {
    _fileThread.setMaxThreadCount(1);
    _fileThread.setObjectName(QStringLiteral("test-file-copies"));
    // The timer fires once the events already queued have been handled: every reply of a burst
    // is merged before the listeners hear of it.
    _publishTimer.setSingleShot(true);
    connect(&_publishTimer, &QTimer::timeout, this, [this] {
        _sincePublished.start();
        emit streamTests();
    });
    connect(&_worker, &BackgroundWorker::uncaughtError, this, [this](const QString& description) {
        qCWarning(lcTestFiles).noquote() << "Replacing the test file worker -" << description;
        _worker.restart();
    });
}

TestFileService::~TestFileService() { _fileThread.waitForDone(); }

void TestFileService::init() {
    if (_started) return;
    _started = true;
    _initIsolate();
    QTimer::singleShot(_initialScanDelay, this, [this] {
        getAllFromFolder(_files.testsPath(), /*isFromDevice=*/false, /*isFromLocal=*/true);
    });
}

void TestFileService::_initIsolate() { _worker.start(); }

bool TestFileService::isBusy() const {
    return _worker.pendingRequests() > 0 || _fileOperations > 0 || _publishTimer.isActive();
}

void TestFileService::_publish() {
    if (_publishTimer.isActive()) return;
    constexpr qint64 kMinimumGapMs = 16;
    const qint64 since = _sincePublished.isValid() ? _sincePublished.elapsed() : kMinimumGapMs;
    _publishTimer.start(static_cast<int>(since >= kMinimumGapMs ? 0 : kMinimumGapMs - since));
}

void TestFileService::_sendBare(IsolateTaskTypeEnum type) {
    _send(IsolateTaskModel(type), std::make_shared<Request>());
}

void TestFileService::_runOnFileThread(std::function<void()> work) {
    ++_fileOperations;
    _fileThread.start([work = std::move(work)] { work(); });
}

namespace {

// "the folder Tests/a" or "the folders Tests/a, Tests/b": the user is told where tests could not
// be read, by the folder's place in the scanned folder (the whole path, in the log, does not fit
// a notification).
std::string unreadableFoldersText(const fs::path& scanned, const std::vector<fs::path>& folders) {
    std::string text =
        folders.size() == 1 ? "Não foi possível ler a pasta " : "Não foi possível ler as pastas ";
    for (std::size_t at = 0; at < folders.size(); ++at) {
        if (at > 0)
            text += ", ";
        const fs::path relative = folders[at].lexically_relative(scanned);
        const bool inside = !relative.empty() && *relative.begin() != "..";
        const fs::path place =
            scanned.filename().empty() ? scanned.parent_path().filename() : scanned.filename();
        text += (relative == "." ? place : inside ? place / relative : folders[at]).string();
    }
    return text;
}

bool liesUnder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size())
        return false;
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace

void TestFileService::getAllFromFolder(const fs::path& folder, bool isFromDevice,
                                       bool isFromLocal) {
    QPointer<TestFileService> self(this);
    FileService* files = &_files;
    _runOnFileThread([self, files, folder, isFromDevice, isFromLocal] {
        std::vector<fs::path> unreadable;
        std::vector<fs::path> listed = files->getAllFilesFromFolderAsync(folder, &unreadable);
        QMetaObject::invokeMethod(
            self,
            [self, folder, listed = std::move(listed), unreadable = std::move(unreadable),
             isFromDevice, isFromLocal] {
                --self->_fileOperations;
                if (isFromLocal && !unreadable.empty()) {
                    AppHelper::displayAlertError(unreadableFoldersText(folder, unreadable));
                }
                auto batch = std::make_shared<ScanBatch>();
                batch->folder = folder;
                batch->isFromDevice = isFromDevice;
                std::vector<fs::path> logs;
                for (const fs::path& path : listed) {
                    if (FileService::isTestLogName(path))
                        logs.push_back(path);
                }
                batch->outstanding = logs.size();
                if (!logs.empty())
                    self->_noticeClearedPaths();
                ++self->_sequence;
                for (const fs::path& path : logs) {
                    IsolateTaskModel task(IsolateTaskTypeEnum::readTest);
                    task.data = Json{{kIsFromLocal, isFromLocal}, {kIsFromDevice, isFromDevice}};
                    auto request = std::make_shared<Request>();
                    request->path = path;
                    self->_send(std::move(task), std::move(request), batch);
                }
                if (logs.empty()) {
                    self->_finishScan(*batch);
                    self->_publish();
                }
            },
            Qt::QueuedConnection);
    });
}

std::optional<std::string> TestFileService::loadFailure(const std::string& idTestRecording) const {
    const auto found = _loadFailures.find(idTestRecording);
    return found != _loadFailures.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

void TestFileService::loadTestsData(const TestList& tests) {
    bool any = false;
    for (const TestPtr& test : tests) {
        if (!test || test->hasLoadComplete) continue;
        if (!any) {
            _noticeClearedPaths();
            ++_sequence;
        }
        any = true;
        auto request = std::make_shared<Request>();
        request->test = test->clone();
        _send(IsolateTaskModel(IsolateTaskTypeEnum::loadTestData), std::move(request));
    }
    if (!any) _publish();
}

void TestFileService::_send(IsolateTaskModel task, std::shared_ptr<const Request> request,
                            std::shared_ptr<ScanBatch> batch) {
    const std::uint64_t sentAt = _sequence;
    std::shared_ptr<const Request> asked = request;
    _worker.post(
        [task = std::move(task), request = std::move(request)]() mutable -> IsolateTaskModel {
            switch (task.type) {
                case IsolateTaskTypeEnum::readTest:
                    return isolateProcessReadTestInfo(request->path, std::move(task));
                case IsolateTaskTypeEnum::loadTestData:
                    return isolateProcessLoadTestData(request->test, std::move(task));
                case IsolateTaskTypeEnum::exportXls:
                    return isolateProcessExportXls(request->path, request->tests,
                                                   request->criteria, std::move(task));
                case IsolateTaskTypeEnum::processPdf:
                    task.setFailed();
                    return task;
                case IsolateTaskTypeEnum::downloadFile:
                    break;
            }
            // Copies are not the worker's job; a request for one is a fault of the caller that
            // the worker does not survive.
            throw UnimplementedError("the test file worker does not download files");
        },
        [this, sentAt, batch = std::move(batch), asked = std::move(asked)](IsolateTaskModel reply) {
            _handleIsolateResponse(std::move(reply), sentAt, batch, *asked);
        });
}

void TestFileService::_noticeClearedPaths(const TestModel& test, PathWatch& watch) const {
    if (!watch.local.empty() && test.pathLocal.empty())
        watch.localClearedAt = _sequence;
    if (!watch.device.empty() && test.pathDevice.empty())
        watch.deviceClearedAt = _sequence;
    watch.local = test.pathLocal;
    watch.device = test.pathDevice;
}

void TestFileService::_noticeClearedPaths() {
    for (const TestPtr& test : _tests)
        _noticeClearedPaths(*test, _watches[test.get()]);
}

void TestFileService::_setPaths(TestModel& test, std::string local, std::string device) {
    test.pathLocal = std::move(local);
    test.pathDevice = std::move(device);
    const auto watch = _watches.find(&test);
    if (watch == _watches.end())
        return;
    watch->second.local = test.pathLocal;
    watch->second.device = test.pathDevice;
}

void TestFileService::_mergeTest(const TestPtr& returned, bool isLoad, std::uint64_t sentAt,
                                 ScanBatch* batch) {
    const std::string key = returned->getIdTestRecording();
    const auto found = _indexByRecording.find(key);
    if (found == _indexByRecording.end()) {
        // A load answers for an entry that is there; anything else is a recording seen first.
        if (isLoad)
            return;
        _indexByRecording.emplace(key, _tests.size());
        _tests.push_back(returned);
        _watches[returned.get()] = PathWatch{returned->pathLocal, returned->pathDevice, 0, 0};
        if (batch != nullptr && batch->isFromDevice)
            batch->found.insert(returned.get());
        return;
    }
    TestModel& entry = *_tests[found->second];
    PathWatch& watch = _watches[&entry];
    _noticeClearedPaths(entry, watch);

    // A load brings content only. A scan brings one path: a local copy is kept once known (two
    // copies of one recording are one test), a drive's path is the drive as it is now; neither
    // comes back when the user cleared it after the request left.
    std::string pathLocal = entry.pathLocal;
    std::string pathDevice = entry.pathDevice;
    if (!isLoad) {
        if (pathLocal.empty() && !returned->pathLocal.empty() && sentAt > watch.localClearedAt) {
            pathLocal = returned->pathLocal;
        }
        if (!returned->pathDevice.empty() && sentAt > watch.deviceClearedAt) {
            pathDevice = returned->pathDevice;
        }
    }
    // A head read again never unloads a loaded test: its samples may be on a screen or in an
    // export under way.
    if (returned->hasLoadComplete || !entry.hasLoadComplete) {
        const std::string id = entry.id;
        TestFileAdapter::handleUpdateFromType(entry, *returned);
        entry.id = id;
    }
    _setPaths(entry, std::move(pathLocal), std::move(pathDevice));
    if (batch != nullptr && batch->isFromDevice && !returned->pathDevice.empty() &&
        entry.pathDevice == returned->pathDevice) {
        batch->found.insert(&entry);
    }
}

void TestFileService::_finishScan(ScanBatch& batch) {
    if (!batch.isFromDevice)
        return;
    const std::string folder = batch.folder.string();
    for (const TestPtr& test : _tests) {
        if (batch.found.contains(test.get()) || !liesUnder(test->pathDevice, folder))
            continue;
        _setPaths(*test, test->pathLocal, std::string());
    }
}

void TestFileService::_forgetGoneCopy(const TestModel& asked) {
    if (asked.pathLocal.empty() || _files.hasFile(asked.pathLocal))
        return;
    const auto found = _indexByRecording.find(asked.getIdTestRecording());
    if (found == _indexByRecording.end())
        return;
    TestModel& entry = *_tests[found->second];
    if (entry.pathLocal == asked.pathLocal)
        _setPaths(entry, std::string(), entry.pathDevice);
}

void TestFileService::_handleIsolateResponse(IsolateTaskModel task, std::uint64_t sentAt,
                                             const std::shared_ptr<ScanBatch>& batch,
                                             const Request& request) {
    try {
        if (task.isSuccess()) {
            if (task.type == IsolateTaskTypeEnum::exportXls) {
                AppWrapCubit::instance().finishLoading();
                AppHelper::displayAlertSuccess("Arquivo exportado com sucesso");
            } else {
                const TestPtr* returned = std::any_cast<TestPtr>(&task.data);
                if (returned == nullptr || !*returned) {
                    throw TypeError("the worker answered without a test record");
                }
                if (task.type == IsolateTaskTypeEnum::loadTestData) {
                    _loadFailures.erase((*returned)->getIdTestRecording());
                }
                _mergeTest(*returned, task.type == IsolateTaskTypeEnum::loadTestData, sentAt,
                           batch.get());
            }
        } else if (task.type == IsolateTaskTypeEnum::loadTestData) {
            AppHelper::displayAlertError("Falha ao carregar teste");
            if (const auto* failure = std::any_cast<LoadFailure>(&task.data)) {
                _loadFailures[failure->idTestRecording] = failure->reason;
                emit loadFailed(*failure);
            }
            // A copy that has gone no longer makes the test saved: it can be downloaded again.
            if (request.test)
                _forgetGoneCopy(*request.test);
        } else if (task.type == IsolateTaskTypeEnum::exportXls) {
            AppWrapCubit::instance().finishLoading();
            AppHelper::displayAlertError("Falha ao exportar dados");
        }
    } catch (...) {
        KovuException::handleCurrent();
    }
    if (batch && batch->outstanding > 0 && --batch->outstanding == 0)
        _finishScan(*batch);
    _publish();
    if (task.type == IsolateTaskTypeEnum::exportXls) emit operationFinished();
}

void TestFileService::downloadFromDevice(const TestList& tests, std::function<void()> finished,
                                         Told told) {
    // What one test needs on the file thread: only paths and texts travel there; the records stay
    // here and change on the way back.
    struct Copy {
        TestPtr test;
        fs::path source;
        fs::path local;
        std::string recording;
    };
    enum class Outcome { copied, present, failed };
    struct Done {
        Outcome outcome = Outcome::failed;
        fs::path path;
        bool localGone = false;
    };
    std::vector<Copy> copies;
    int failures = 0;
    int present = 0;
    for (const TestPtr& test : tests) {
        if (!test)
            continue;
        if (test->pathDevice.empty()) {
            // No longer on the instrument: saved already, or lost to this download.
            if (test->pathLocal.empty()) {
                ++failures;
            } else {
                ++present;
            }
            continue;
        }
        copies.push_back({test, test->pathDevice, test->pathLocal, test->getIdTestRecording()});
    }
    const bool single = tests.size() == 1;
    const std::string singleName = single && tests.front() ? tests.front()->name : std::string();

    std::vector<std::tuple<fs::path, fs::path, std::string>> jobs;
    jobs.reserve(copies.size());
    for (const Copy& copy : copies)
        jobs.emplace_back(copy.source, copy.local, copy.recording);

    QPointer<TestFileService> self(this);
    FileService* files = &_files;
    _runOnFileThread([self, files, jobs, copies, failures, present, single, singleName, told,
                      finished = std::move(finished)] {
        LocalTestStore store(*files);
        std::vector<Done> done;
        done.reserve(jobs.size());
        for (const auto& [source, local, recording] : jobs) {
            Done one;
            // Saved already: copied again only when the copy has gone.
            if (!local.empty() && files->hasFile(local)) {
                one.outcome = Outcome::present;
                one.path = local;
                done.push_back(one);
                continue;
            }
            one.localGone = !local.empty();
            const LocalTestStore::Result stored = store.store(source, recording);
            one.path = stored.path;
            one.outcome = stored.status == LocalTestStore::Status::imported  ? Outcome::copied
                          : stored.status == LocalTestStore::Status::present ? Outcome::present
                                                                             : Outcome::failed;
            done.push_back(one);
        }
        QMetaObject::invokeMethod(
            self,
            [self, copies, done, failures, present, single, singleName, finished,
             told]() mutable {
                --self->_fileOperations;
                int copied = 0;
                for (std::size_t i = 0; i < copies.size(); ++i) {
                    TestModel& test = *copies[i].test;
                    std::string local = test.pathLocal;
                    if (done[i].localGone && local == copies[i].local.string())
                        local.clear();
                    switch (done[i].outcome) {
                        case Outcome::copied:
                            ++copied;
                            local = done[i].path.string();
                            break;
                        case Outcome::present:
                            ++present;
                            if (local.empty())
                                local = done[i].path.string();
                            break;
                        case Outcome::failed:
                            ++failures;
                            break;
                    }
                    self->_setPaths(test, std::move(local), test.pathDevice);
                }
                self->_publish();
                if (told == Told::failuresOnly && failures == 0) {
                    // The caller says what was saved.
                } else if (single) {
                    if (failures != 0) {
                        AppHelper::displayAlertError("Falha ao baixar ensaio " + singleName);
                    } else if (copied != 0) {
                        AppHelper::displayAlertSuccess("Ensaio " + singleName +
                                                       " baixado com sucesso");
                    } else {
                        AppHelper::displayAlertInfo("O ensaio " + singleName +
                                                    " já está no seu computador");
                    }
                } else if (failures != 0) {
                    AppHelper::displayAlertInfo(
                        std::to_string(failures) +
                        " ensaios não foram baixados. Verifique e tente novamente");
                } else if (copied != 0) {
                    AppHelper::displayAlertSuccess("Ensaios baixados com sucesso");
                } else {
                    AppHelper::displayAlertInfo(
                        "Os ensaios selecionados já estão no seu computador");
                }
                if (finished)
                    finished();
                emit self->operationFinished();
            },
            Qt::QueuedConnection);
    });
}

void TestFileService::deleteFromLocal(const TestPtr& test) {
    if (!test || test->pathLocal.empty()) return;
    const fs::path path = test->pathLocal;
    QPointer<TestFileService> self(this);
    FileService* files = &_files;
    _runOnFileThread([self, files, path, test] {
        const bool deleted = files->deleteFile(path).isSuccess();
        QMetaObject::invokeMethod(
            self,
            [self, test, path, deleted] {
                --self->_fileOperations;
                if (deleted) {
                    AppHelper::displayAlertSuccess("Ensaio " + test->name +
                                                   " excluído com sucesso");
                    // Another download may have given the test a new copy meanwhile.
                    if (test->pathLocal == path.string()) {
                        test->pathLocal.clear();
                        // The user's own clearing: replies to requests sent before it never
                        // bring the copy back.
                        auto watch = self->_watches.find(test.get());
                        if (watch != self->_watches.end()) {
                            self->_noticeClearedPaths(*test, watch->second);
                        }
                    }
                } else {
                    AppHelper::displayAlertError("Falha ao excluir o ensaio " + test->name);
                }
                emit self->operationFinished();
            },
            Qt::QueuedConnection);
    });
}

void TestFileService::exportTestsXls(const TestList& tests, const JudgementCriteria& criteria) {
    std::optional<std::string> folder;
    if (_folderPicker) folder = _folderPicker->pickFolder("Exportar XLS");
    if (!folder || folder->empty()) {
        AppHelper::displayAlertError("Selecione um caminho válido para exportar o XLS");
        emit operationFinished();
        return;
    }
    AppWrapCubit::instance().initLoading("Exportando dados");
    auto request = std::make_shared<Request>();
    request->path = *folder;
    request->criteria = criteria;
    for (const TestPtr& test : tests) {
        if (test) request->tests.push_back(test->clone());
    }
    _send(IsolateTaskModel(IsolateTaskTypeEnum::exportXls), std::move(request));
}

}  // namespace zelmor
