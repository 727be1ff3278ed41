#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/state/app_wrap_cubit.h"
#include "domain/models/test_megohmmeter_model.h"
#include "support/alert_recorder.h"
#include "support/test_log_builder.h"

namespace zelmor {

// Reaches the requests that the service never sends by itself.
class TestFileServiceProbe {
public:
    static void sendBare(TestFileService& service, IsolateTaskTypeEnum type) {
        service._sendBare(type);
    }
    static BackgroundWorker& worker(TestFileService& service) { return service._worker; }
};

namespace {

namespace fs = std::filesystem;
using Status = ResponseStatusEnum;
using Alerts = std::vector<AlertRecorder::Alert>;

TestLogBuilder megohmmeterLog(std::string_view serial, std::uint32_t index, int samples = 0) {
    TestLogBuilder log = TestLogBuilder::megohmmeter();
    log.serialNumber(serial).index(index).name("ENSAIO " + std::to_string(index));
    for (int i = 0; i < samples; ++i) {
        log.megohmmeterEntry(1000.0f + static_cast<float>(i), 0.5f, 500.0f,
                             static_cast<std::uint16_t>(i * 5));
    }
    return log.totalEntries(static_cast<std::uint16_t>(samples));
}

std::vector<std::string> listFolder(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class TestFileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        files = std::make_unique<FileService>(root / "docs");
        files->init();
        service = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
        published = std::make_unique<QSignalSpy>(service.get(), &TestFileService::streamTests);
    }

    fs::path testsRoot() const { return files->testsPath(); }

    void waitIdle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service->isBusy(); }, 10000));
    }

    void scan(const fs::path& folder, bool isFromDevice, bool isFromLocal) {
        service->getAllFromFolder(folder, isFromDevice, isFromLocal);
        waitIdle();
    }

    TestPtr find(const std::string& idHardware) const {
        for (const TestPtr& test : service->tests()) {
            if (test->getIdTestHardware() == idHardware) return test;
        }
        return nullptr;
    }

    QTemporaryDir temp;
    fs::path root;
    std::unique_ptr<FileService> files;
    std::unique_ptr<TestFileService> service;
    std::unique_ptr<QSignalSpy> published;
};

TEST_F(TestFileServiceTest, ScanReadsTheHeadsOfUpperCaseLogsOnlyAndSilently) {
    AlertRecorder alerts;
    megohmmeterLog("A", 1).writeTo(testsRoot() / "A" / "1.LOG");
    fs::create_directories(testsRoot() / "A" / "old");
    megohmmeterLog("A", 2).writeTo(testsRoot() / "A" / "old" / "2.LOG");
    megohmmeterLog("B", 7).writeTo(testsRoot() / "B" / "7.log");
    megohmmeterLog("B", 8).writeTo(testsRoot() / "B" / "8.txt");
    std::ofstream(testsRoot() / "B" / "notes.LOG") << "not a test log at all";
    TestLogBuilder::megohmmeter().truncate(40).writeTo(testsRoot() / "B" / "short.LOG");

    scan(testsRoot(), false, true);

    ASSERT_EQ(service->tests().size(), 2u);
    for (const char* id : {"A:1", "A:2"}) {
        const TestPtr test = find(id);
        ASSERT_TRUE(test) << id;
        EXPECT_FALSE(test->hasLoadComplete);
        EXPECT_TRUE(test->pathDevice.empty());
        EXPECT_EQ(fs::path(test->pathLocal).filename(), std::string(id).substr(2) + ".LOG");
    }
    EXPECT_GE(published->count(), 1);
    alerts.settle();
    EXPECT_EQ(alerts.alerts(), Alerts{});
}

TEST_F(TestFileServiceTest, FolderWithoutLogsPublishesTheListOnce) {
    std::ofstream(testsRoot() / "7.log") << "lower case is not ours";
    scan(testsRoot(), false, true);
    scan(root / "missing", true, false);
    QTest::qWait(50);
    EXPECT_EQ(published->count(), 2);
    EXPECT_TRUE(service->tests().empty());
}

TEST_F(TestFileServiceTest, ScanOfManyLogsIsPublishedAFewTimesWithTheWholeList) {
    constexpr int kLogs = 400;
    for (int i = 1; i <= kLogs; ++i) {
        megohmmeterLog("MANY", static_cast<std::uint32_t>(i))
            .writeTo(testsRoot() / "MANY" / (std::to_string(i) + ".LOG"));
    }
    std::vector<std::size_t> sizesSeen;
    QObject::connect(service.get(), &TestFileService::streamTests,
                     [&] { sizesSeen.push_back(service->tests().size()); });
    scan(testsRoot(), false, true);
    ASSERT_FALSE(sizesSeen.empty());
    EXPECT_EQ(sizesSeen.back(), static_cast<std::size_t>(kLogs));
    EXPECT_LT(sizesSeen.size(), static_cast<std::size_t>(kLogs / 4));
}

TEST_F(TestFileServiceTest, TestOnTheInstrumentAndInTheFolderIsOneEntryWhicheverComesFirst) {
    const fs::path drive = root / "drive";
    megohmmeterLog("SER-9", 5, 3).writeTo(drive / "LOGS" / "5.LOG");
    megohmmeterLog("SER-9", 5, 3).writeTo(testsRoot() / "SER-9" / "5.LOG");

    for (const bool deviceFirst : {true, false}) {
        SCOPED_TRACE(deviceFirst ? "instrument first" : "folder first");
        service = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
        if (deviceFirst) scan(drive, true, false);
        scan(testsRoot(), false, true);
        if (!deviceFirst) scan(drive, true, false);
        ASSERT_EQ(service->tests().size(), 1u);
        const TestPtr test = service->tests().front();
        EXPECT_EQ(test->pathDevice, (drive / "LOGS" / "5.LOG").string());
        EXPECT_EQ(test->pathLocal, (testsRoot() / "SER-9" / "5.LOG").string());
    }
}

TEST_F(TestFileServiceTest, LoadingDataUpdatesTheEntryInPlace) {
    megohmmeterLog("L", 1, 3).writeTo(testsRoot() / "L" / "1.LOG");
    scan(testsRoot(), false, true);
    ASSERT_EQ(service->tests().size(), 1u);
    const TestPtr entry = service->tests().front();
    const auto* before = entry.get();

    service->loadTestsData(service->tests());
    waitIdle();
    ASSERT_EQ(service->tests().size(), 1u);
    EXPECT_EQ(service->tests().front().get(), before);
    EXPECT_TRUE(entry->hasLoadComplete);
    EXPECT_EQ(testAs<TestMegohmmeterModel>(*entry).data->size(), 3u);

    // Everything loaded: one publication, no request.
    const int publishedBefore = published->count();
    service->loadTestsData(service->tests());
    EXPECT_EQ(TestFileServiceProbe::worker(*service).pendingRequests(), 0);
    waitIdle();
    EXPECT_EQ(published->count(), publishedBefore + 1);
}

TEST_F(TestFileServiceTest, LoadingATestWithoutLocalCopyFails) {
    AlertRecorder alerts;
    megohmmeterLog("D", 3, 2).writeTo(root / "drive" / "3.LOG");
    scan(root / "drive", true, false);
    service->loadTestsData(service->tests());
    waitIdle();
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts(), (Alerts{{Status::failed, "Falha ao carregar teste"}}));
    EXPECT_FALSE(service->tests().front()->hasLoadComplete);
}

class DownloadTest : public TestFileServiceTest {
protected:
    // Three tests on an instrument's drive, read from it.
    void SetUp() override {
        TestFileServiceTest::SetUp();
        for (std::uint32_t index : {1u, 2u, 3u}) {
            megohmmeterLog("ZL/77", index, static_cast<int>(index))
                .writeTo(drive() / (std::to_string(index) + ".LOG"));
        }
        scan(drive(), true, false);
        ASSERT_EQ(service->tests().size(), 3u);
    }
    fs::path drive() const { return root / "drive"; }
    TestList tests(std::initializer_list<const char*> ids) const {
        TestList chosen;
        for (const char* id : ids) chosen.push_back(find(id));
        return chosen;
    }
    void download(const TestList& chosen) {
        QSignalSpy finished(service.get(), &TestFileService::operationFinished);
        service->downloadFromDevice(chosen);
        ASSERT_TRUE(finished.wait(10000));
        waitIdle();
    }
};

TEST_F(DownloadTest, CopiesIntoTheInstrumentsFolderUnderTheTestNumber) {
    AlertRecorder alerts;
    download(service->tests());
    EXPECT_EQ(listFolder(testsRoot()),
              (std::vector<std::string>{"ZL-77", "ZL-77/1.LOG", "ZL-77/2.LOG", "ZL-77/3.LOG"}));
    for (const TestPtr& test : service->tests()) {
        EXPECT_EQ(test->pathLocal,
                  (testsRoot() / "ZL-77" / (std::to_string(test->index) + ".LOG")).string());
        std::ifstream copy(test->pathLocal, std::ios::binary);
        std::ifstream original(test->pathDevice, std::ios::binary);
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(copy), {},
                               std::istreambuf_iterator<char>(original), {}));
    }
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts(), (Alerts{{Status::success, "Ensaios baixados com sucesso"}}));
}

TEST_F(DownloadTest, OneTestAndTheTestThatIsAlreadyLocal) {
    AlertRecorder alerts;
    download(tests({"ZL/77:2"}));
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::success, "Ensaio ENSAIO 2 baixado com sucesso"}));

    // Already local: nothing is copied again, even when the copy on disk is gone.
    const TestPtr test = find("ZL/77:2");
    const std::string local = test->pathLocal;
    fs::remove(local);
    download(tests({"ZL/77:2"}));
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(test->pathLocal, local);
}

TEST_F(DownloadTest, FailedCopiesAreCountedAndLeaveNoFileBehind) {
    AlertRecorder alerts;
    // Unplugged after the scan: the logs are no longer there.
    fs::remove(drive() / "1.LOG");
    download(tests({"ZL/77:1"}));
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::failed, "Falha ao baixar ensaio ENSAIO 1"}));
    EXPECT_TRUE(find("ZL/77:1")->pathLocal.empty());
    EXPECT_EQ(listFolder(testsRoot()), std::vector<std::string>{"ZL-77"});

    download(service->tests());
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{
                  Status::info, "1 ensaios não foram baixados. Verifique e tente novamente"}));
    EXPECT_EQ(listFolder(testsRoot()),
              (std::vector<std::string>{"ZL-77", "ZL-77/2.LOG", "ZL-77/3.LOG"}));
}

TEST_F(DownloadTest, DeletingTheLocalCopy) {
    AlertRecorder alerts;
    download(tests({"ZL/77:3"}));
    const TestPtr test = find("ZL/77:3");
    const fs::path copy = test->pathLocal;
    const int publishedBefore = published->count();

    QSignalSpy finished(service.get(), &TestFileService::operationFinished);
    service->deleteFromLocal(test);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(test->pathLocal.empty());
    EXPECT_EQ(service->tests().size(), 3u);
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::success, "Ensaio ENSAIO 3 excluído com sucesso"}));
    QTest::qWait(50);
    EXPECT_EQ(published->count(), publishedBefore);

    // A copy that cannot be removed (here: a folder with content in its place) stays.
    std::ofstream(testsRoot() / "ZL-77" / "keep") << "content";
    test->pathLocal = (testsRoot() / "ZL-77").string();
    service->deleteFromLocal(test);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(test->pathLocal, (testsRoot() / "ZL-77").string());
    ASSERT_TRUE(alerts.waitFor(3));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::failed, "Falha ao excluir o ensaio ENSAIO 3"}));
}

class ExportTest : public TestFileServiceTest {
protected:
    void SetUp() override {
        TestFileServiceTest::SetUp();
        megohmmeterLog("X", 1, 3).writeTo(testsRoot() / "X" / "1.LOG");
        scan(testsRoot(), false, true);
        service->loadTestsData(service->tests());
        waitIdle();
    }
    void exportTo(std::optional<std::string> folder) {
        service->setFolderPicker(std::make_shared<FunctionFolderPicker>(
            [folder](const std::string&) { return folder; }));
        QSignalSpy finished(service.get(), &TestFileService::operationFinished);
        service->exportTestsXls(service->tests());
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        waitIdle();
    }
};

TEST_F(ExportTest, WritesTheWorkbookIntoTheChosenFolder) {
    AlertRecorder alerts;
    const fs::path target = root / "exports";
    fs::create_directories(target);
    bool sawLoading = false;
    QObject::connect(&AppWrapCubit::instance(), &CubitBase::changed, service.get(), [&] {
        const auto& state = AppWrapCubit::instance().state();
        if (state.isLoading) sawLoading = state.loadingMessage == "Exportando dados";
    });
    exportTo(target.string());
    const std::vector<std::string> written = listFolder(target);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front().rfind("export_", 0), 0u);
    EXPECT_TRUE(sawLoading);
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts(), (Alerts{{Status::success, "Arquivo exportado com sucesso"}}));
}

TEST_F(ExportTest, NoFolderChosenOrAFolderThatCannotBeWritten) {
    AlertRecorder alerts;
    exportTo(std::nullopt);
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    exportTo((root / "missing" / "folder").string());
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_FALSE(fs::exists(root / "missing"));
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts(),
              (Alerts{{Status::failed, "Selecione um caminho válido para exportar o XLS"},
                      {Status::failed, "Falha ao exportar dados"}}));
}

TEST_F(TestFileServiceTest, StrayRequestsOfTheWorker) {
    // A PDF request is answered failed without work; a download request stops the worker,
    // which is replaced and serves the requests that follow.
    QSignalSpy uncaught(&TestFileServiceProbe::worker(*service), &BackgroundWorker::uncaughtError);
    TestFileServiceProbe::sendBare(*service, IsolateTaskTypeEnum::processPdf);
    waitIdle();
    EXPECT_EQ(published->count(), 1);
    TestFileServiceProbe::sendBare(*service, IsolateTaskTypeEnum::downloadFile);
    ASSERT_TRUE(uncaught.wait(5000));
    megohmmeterLog("R", 4).writeTo(testsRoot() / "R" / "4.LOG");
    scan(testsRoot(), false, true);
    EXPECT_EQ(service->tests().size(), 1u);
    EXPECT_EQ(uncaught.count(), 1);
}

TEST_F(TestFileServiceTest, InitScansTheTestsFolderAfterItsDelay) {
    megohmmeterLog("I", 9).writeTo(testsRoot() / "I" / "9.LOG");
    service->init();
    service->init();
    ASSERT_TRUE(published->wait(5000));
    waitIdle();
    ASSERT_EQ(service->tests().size(), 1u);
    EXPECT_FALSE(service->tests().front()->pathLocal.empty());
}

}  // namespace
}  // namespace zelmor
