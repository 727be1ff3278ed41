#include "core/services/test_file_service.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

#include "core/adapters/test_file_adapter.h"
#include "core/helpers/app_helper.h"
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
};

namespace {

constexpr const char* kIsFromLocal = "isFromLocal";
constexpr const char* kIsFromDevice = "isFromDevice";

bool hasLogExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".LOG") == 0;
}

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

// Measurement data of the test's local copy, decoded into the clone the request carries.
IsolateTaskModel isolateProcessLoadTestData(const TestPtr& test, IsolateTaskModel task) {
    try {
        if (test->pathLocal.empty()) {
            throw StateError("test '" + test->name + "' has no local copy to load");
        }
        TestFileAdapter::loadTestDataFromFile(test->pathLocal, *test);
        task.setSuccess();
        task.data = test;
    } catch (...) {
        KovuException::handleCurrent();
        task.setFailed();
        // Which test could not be read, and why: a screen waiting for it shows the reason.
        task.data = TestFileService::LoadFailure{test->getIdTestHardware(),
                                                 reasonOf(std::current_exception())};
    }
    return task;
}

IsolateTaskModel isolateProcessExportXls(const fs::path& folder, const TestList& tests,
                                         IsolateTaskModel task) {
    try {
        const fs::path written =
            TestFileAdapter::exportToXls(folder, tests, QDateTime::currentDateTime());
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

void TestFileService::getAllFromFolder(const fs::path& folder, bool isFromDevice,
                                       bool isFromLocal) {
    QPointer<TestFileService> self(this);
    FileService* files = &_files;
    _runOnFileThread([self, files, folder, isFromDevice, isFromLocal] {
        std::vector<fs::path> listed = files->getAllFilesFromFolderAsync(folder);
        QMetaObject::invokeMethod(
            self,
            [self, listed = std::move(listed), isFromDevice, isFromLocal] {
                --self->_fileOperations;
                bool any = false;
                for (const fs::path& path : listed) {
                    if (!hasLogExtension(path)) continue;
                    any = true;
                    IsolateTaskModel task(IsolateTaskTypeEnum::readTest);
                    task.data = Json{{kIsFromLocal, isFromLocal}, {kIsFromDevice, isFromDevice}};
                    auto request = std::make_shared<Request>();
                    request->path = path;
                    self->_send(std::move(task), std::move(request));
                }
                if (!any) self->_publish();
            },
            Qt::QueuedConnection);
    });
}

std::optional<std::string> TestFileService::loadFailure(const std::string& idTestHardware) const {
    const auto found = _loadFailures.find(idTestHardware);
    return found != _loadFailures.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

void TestFileService::loadTestsData(const TestList& tests) {
    bool any = false;
    for (const TestPtr& test : tests) {
        if (!test || test->hasLoadComplete) continue;
        any = true;
        auto request = std::make_shared<Request>();
        request->test = test->clone();
        _send(IsolateTaskModel(IsolateTaskTypeEnum::loadTestData), std::move(request));
    }
    if (!any) _publish();
}

void TestFileService::_send(IsolateTaskModel task, std::shared_ptr<const Request> request) {
    _worker.post(
        [task = std::move(task), request = std::move(request)]() mutable -> IsolateTaskModel {
            switch (task.type) {
                case IsolateTaskTypeEnum::readTest:
                    return isolateProcessReadTestInfo(request->path, std::move(task));
                case IsolateTaskTypeEnum::loadTestData:
                    return isolateProcessLoadTestData(request->test, std::move(task));
                case IsolateTaskTypeEnum::exportXls:
                    return isolateProcessExportXls(request->path, request->tests,
                                                   std::move(task));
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
        [this](IsolateTaskModel reply) { _handleIsolateResponse(std::move(reply)); });
}

void TestFileService::_mergeTest(const TestPtr& returned) {
    const std::string key = returned->getIdTestHardware();
    const auto found = _indexByIdHardware.find(key);
    if (found == _indexByIdHardware.end()) {
        _indexByIdHardware.emplace(key, _tests.size());
        _tests.push_back(returned);
        return;
    }
    TestModel& entry = *_tests[found->second];
    const std::string pathLocal = !entry.pathLocal.empty() ? entry.pathLocal : returned->pathLocal;
    const std::string pathDevice =
        !entry.pathDevice.empty() ? entry.pathDevice : returned->pathDevice;
    TestFileAdapter::handleUpdateFromType(entry, *returned);
    entry.pathLocal = pathLocal;
    entry.pathDevice = pathDevice;
}

void TestFileService::_handleIsolateResponse(IsolateTaskModel task) {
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
                    _loadFailures.erase((*returned)->getIdTestHardware());
                }
                _mergeTest(*returned);
            }
        } else if (task.type == IsolateTaskTypeEnum::loadTestData) {
            AppHelper::displayAlertError("Falha ao carregar teste");
            if (const auto* failure = std::any_cast<LoadFailure>(&task.data)) {
                _loadFailures[failure->idTestHardware] = failure->reason;
                emit loadFailed(*failure);
            }
        } else if (task.type == IsolateTaskTypeEnum::exportXls) {
            AppWrapCubit::instance().finishLoading();
            AppHelper::displayAlertError("Falha ao exportar dados");
        }
    } catch (...) {
        KovuException::handleCurrent();
    }
    _publish();
    if (task.type == IsolateTaskTypeEnum::exportXls) emit operationFinished();
}

void TestFileService::downloadFromDevice(const TestList& tests) {
    struct Copy {
        TestPtr test;
        fs::path source;
        fs::path target;
    };
    std::vector<Copy> copies;
    int failures = 0;
    for (const TestPtr& test : tests) {
        if (!test || !test->pathLocal.empty() || test->pathDevice.empty()) continue;
        try {
            copies.push_back({test, test->pathDevice,
                              _files.localTestPath(test->serialNumber(), test->index)});
        } catch (...) {
            KovuException::handleCurrent();
            ++failures;
        }
    }
    const bool single = tests.size() == 1;
    const std::string singleName = single && tests.front() ? tests.front()->name : std::string();

    // Only paths travel to the file thread; the records stay here and change on the way back.
    std::vector<std::pair<fs::path, fs::path>> paths;
    paths.reserve(copies.size());
    for (const Copy& copy : copies) paths.emplace_back(copy.source, copy.target);

    QPointer<TestFileService> self(this);
    FileService* files = &_files;
    _runOnFileThread([self, files, paths, copies, failures, single, singleName] {
        std::vector<bool> copied;
        copied.reserve(paths.size());
        for (const auto& [source, target] : paths) {
            const fs::path folder = target.parent_path();
            if (!files->isFolderExist(folder)) files->createFolder(folder);
            copied.push_back(files->copyFile(source, target).isSuccess());
        }
        QMetaObject::invokeMethod(
            self,
            [self, copies, copied, failures, single, singleName]() mutable {
                --self->_fileOperations;
                for (std::size_t i = 0; i < copies.size(); ++i) {
                    if (copied[i]) {
                        copies[i].test->pathLocal = copies[i].target.string();
                    } else {
                        ++failures;
                    }
                }
                self->_publish();
                if (single) {
                    if (failures != 0) {
                        AppHelper::displayAlertError("Falha ao baixar ensaio " + singleName);
                    } else {
                        AppHelper::displayAlertSuccess("Ensaio " + singleName +
                                                       " baixado com sucesso");
                    }
                } else if (failures != 0) {
                    AppHelper::displayAlertInfo(
                        std::to_string(failures) +
                        " ensaios não foram baixados. Verifique e tente novamente");
                } else {
                    AppHelper::displayAlertSuccess("Ensaios baixados com sucesso");
                }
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
                    // Another download may have replaced the copy meanwhile.
                    if (test->pathLocal == path.string()) test->pathLocal.clear();
                } else {
                    AppHelper::displayAlertError("Falha ao excluir o ensaio " + test->name);
                }
                emit self->operationFinished();
            },
            Qt::QueuedConnection);
    });
}

void TestFileService::exportTestsXls(const TestList& tests) {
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
    for (const TestPtr& test : tests) {
        if (test) request->tests.push_back(test->clone());
    }
    _send(IsolateTaskModel(IsolateTaskTypeEnum::exportXls), std::move(request));
}

}  // namespace zelmor
