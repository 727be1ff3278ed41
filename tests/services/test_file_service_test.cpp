/*
 * Drives a TestFileService through scanning, loading, downloading, deleting and exporting test
 * logs on real files in a temporary folder. Logs are built with TestLogBuilder, found by a scan
 * that marks them as lying on the instrument or in the local tests folder, and then handed to the
 * operation under test. The service works on a background thread and its answers arrive through
 * this thread's event loop, so the checks come after waiting for it to be idle. Results are read
 * from the shared test entries, the files on disk, the count of published lists and the recorded
 * alerts. The fixtures build on one another: the base one makes folders and service, and the
 * derived ones add scanned drive logs or loaded tests.
 */
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "core/adapters/test_file_adapter.h"
#include "core/extensions/test_list_extension.h"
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
    // The reference points into the service, so it must not be used after that service is
    // destroyed or replaced.
    static BackgroundWorker& worker(TestFileService& service) { return service._worker; }
};

namespace {

namespace fs = std::filesystem;
using Status = ResponseStatusEnum;
using Alerts = std::vector<AlertRecorder::Alert>;

// Builds a log named "ENSAIO <index>", the name that the expected alert texts repeat. With samples
// = 3 the entries hold 1000, 1001 and 1002 at times 0, 5 and 10, and the header's entry count is
// set to the same 3. Without samples it is a log with a header only, which is enough for scans.
TestLogBuilder megohmmeterLog(std::string_view serial, std::uint32_t index, int samples = 0) {
    TestLogBuilder log = TestLogBuilder::megohmmeter();
    log.serialNumber(serial).index(index).name("ENSAIO " + std::to_string(index));
    for (int i = 0; i < samples; ++i) {
        log.megohmmeterEntry(1000.0f + static_cast<float>(i), 0.5f, 500.0f,
                             static_cast<std::uint16_t>(i * 5));
    }
    return log.totalEntries(static_cast<std::uint16_t>(samples));
}

// Lists files and subfolders as paths relative to the folder; a missing folder gives an empty
// list.
std::vector<std::string> listFolder(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    // Directory iteration has no fixed order, so the names are sorted to compare with literal
    // lists. The order is by byte: '-' comes before '.', so "6-20261215-213219.LOG" stands before
    // "6.LOG" in the expectations.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a test its own temporary folder with a FileService and a TestFileService on it. The
// members are destroyed in reverse order of declaration: first the spy, then the service, then the
// FileService it was built on, and last the temporary folder. Keep that order when adding members.
class TestFileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        files = std::make_unique<FileService>(root / "docs");
        // Has to run before a test body: some tests open files directly in testsRoot() with
        // std::ofstream, which creates no folders and would quietly write nothing.
        files->init();
        service = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
        // Watches this one service object. A test that puts a new service in its place gets no
        // further counts from this spy.
        published = std::make_unique<QSignalSpy>(service.get(), &TestFileService::streamTests);
    }

    fs::path testsRoot() const { return files->testsPath(); }

    void waitIdle() {
        // qWaitFor keeps the event loop running, which lets the worker's answers be handled while
        // waiting. A timeout after 10 s marks the test as failed but returns only from this
        // helper, so the caller goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service->isBusy(); }, 10000));
    }

    // The flags tell which path of an entry the scan fills: isFromDevice the pathDevice,
    // isFromLocal the pathLocal. Returns once the service is idle, so the list can be read right
    // after.
    void scan(const fs::path& folder, bool isFromDevice, bool isFromLocal) {
        service->getAllFromFolder(folder, isFromDevice, isFromLocal);
        waitIdle();
    }

    // Looks up by serial number and test number, as in "ZL/77:2", without the recording time. When
    // two recordings share both, the first in the list is returned; nullptr means there is none.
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
    // The subfolder checks that the scan descends below the instrument's folder: A/old/2.LOG has
    // to turn up as "A:2".
    fs::create_directories(testsRoot() / "A" / "old");
    megohmmeterLog("A", 2).writeTo(testsRoot() / "A" / "old" / "2.LOG");
    megohmmeterLog("B", 7).writeTo(testsRoot() / "B" / "7.log");
    megohmmeterLog("B", 8).writeTo(testsRoot() / "B" / "8.txt");
    // The right extension is not enough. This text file and the truncated log below are left out
    // of the list, and the check at the end shows that they raise no alert either.
    std::ofstream(testsRoot() / "B" / "notes.LOG") << "not a test log at all";
    TestLogBuilder::megohmmeter().truncate(40).writeTo(testsRoot() / "B" / "short.LOG");

    scan(testsRoot(), false, true);

    ASSERT_EQ(service->tests().size(), 2u);
    for (const char* id : {"A:1", "A:2"}) {
        const TestPtr test = find(id);
        ASSERT_TRUE(test) << id;
        EXPECT_FALSE(test->hasLoadComplete);
        EXPECT_TRUE(test->pathDevice.empty());
        // Dropping the two characters "A:" from the id leaves the number, so "A:2" expects the
        // file name "2.LOG".
        EXPECT_EQ(fs::path(test->pathLocal).filename(), std::string(id).substr(2) + ".LOG");
    }
    EXPECT_GE(published->count(), 1);
    // There is no alert to wait for when none is expected, so settle() gives a late one the chance
    // to arrive before the empty list is compared.
    alerts.settle();
    EXPECT_EQ(alerts.alerts(), Alerts{});
}

TEST_F(TestFileServiceTest, FolderWithoutLogsPublishesTheListOnce) {
    std::ofstream(testsRoot() / "7.log") << "lower case is not ours";
    scan(testsRoot(), false, true);
    scan(root / "missing", true, false);
    // The wait lets a surplus publication show up. Exactly two are expected, one for the folder
    // without a matching log and one for the folder that does not exist.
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
    // Records how long the list is at the moment of each publication. The last one must see all
    // 400 logs, and there must be fewer than 400 / 4 = 100 publications, so entries are published
    // in groups and not one by one.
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
        // A fresh service starts with an empty list, so the second round does not find the entry
        // of the first. The files on disk stay the same for both orders.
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
    // The address shows that loading fills the existing object instead of putting a new one in the
    // list. Since entry keeps the old object alive, its address cannot be reused by a replacement.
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
    // Read straight after the call, before the event loop runs again, so a request sent by it
    // would still be counted here.
    EXPECT_EQ(TestFileServiceProbe::worker(*service).pendingRequests(), 0);
    waitIdle();
    EXPECT_EQ(published->count(), publishedBefore + 1);
}

// Samples are loaded from the local copy only. This test is known from the drive alone, so loading
// it fails with one alert and the entry stays unloaded, although the log on the drive is readable.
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
        // Must come first: drive() is built from root, and scan() needs the service, both of which
        // the base sets up.
        TestFileServiceTest::SetUp();
        for (std::uint32_t index : {1u, 2u, 3u}) {
            // The number of samples equals the test number, so the three logs differ in length as
            // well as in header. The files lie directly in the drive's folder, so the serial
            // number "ZL/77" can only come from the log itself.
            megohmmeterLog("ZL/77", index, static_cast<int>(index))
                .writeTo(drive() / (std::to_string(index) + ".LOG"));
        }
        scan(drive(), true, false);
        ASSERT_EQ(service->tests().size(), 3u);
    }
    fs::path drive() const { return root / "drive"; }
    // Keeps the order of the ids. An id that is not in the list puts a null pointer into the
    // result, so pass only ids that the scan has found.
    TestList tests(std::initializer_list<const char*> ids) const {
        TestList chosen;
        for (const char* id : ids) chosen.push_back(find(id));
        return chosen;
    }
    void download(const TestList& chosen,
                  TestFileService::Told told = TestFileService::Told::everything) {
        // The spy is attached before the call so that no signal is missed. wait() counts only
        // signals that arrive while it waits, so the service has to emit operationFinished from
        // the event loop, even when there is nothing to copy.
        QSignalSpy finished(service.get(), &TestFileService::operationFinished);
        service->downloadFromDevice(chosen, {}, told);
        ASSERT_TRUE(finished.wait(10000));
        waitIdle();
    }
};

TEST_F(DownloadTest, CopiesIntoTheInstrumentsFolderUnderTheTestNumber) {
    AlertRecorder alerts;
    download(service->tests());
    // "ZL/77" cannot be a folder name as it is: its folder carries the serial number's bytes.
    const std::string folder = "ZL-77~5a4c2f3737";
    // The '/' turns into '-', and the part after '~' is the serial number in hexadecimal: 5a 4c 2f
    // 37 37 stands for Z, L, /, 7, 7. The original character thus stays readable from the folder's
    // name.
    EXPECT_EQ(FileService::instrumentFolderName("ZL/77"), folder);
    EXPECT_EQ(listFolder(testsRoot()),
              (std::vector<std::string>{folder, folder + "/1.LOG", folder + "/2.LOG",
                                        folder + "/3.LOG"}));
    for (const TestPtr& test : service->tests()) {
        EXPECT_EQ(test->pathLocal,
                  (testsRoot() / folder / (std::to_string(test->index) + ".LOG")).string());
        std::ifstream copy(test->pathLocal, std::ios::binary);
        std::ifstream original(test->pathDevice, std::ios::binary);
        // With both end iterators given, std::equal also compares the lengths, so a copy that was
        // cut short does not pass.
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

    // Already local: nothing is copied again, and the notification says so.
    const TestPtr test = find("ZL/77:2");
    const std::string local = test->pathLocal;
    // The write time, compared after the second download, shows that the file was not written
    // again, which equal contents alone could not tell.
    const auto written = fs::last_write_time(local);
    download(tests({"ZL/77:2"}));
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::info, "O ensaio ENSAIO 2 já está no seu computador"}));
    EXPECT_EQ(fs::last_write_time(local), written);
    EXPECT_EQ(test->pathLocal, local);
    // The first call has one new test among the two and reports success; the second finds both
    // present and reports info. They are the third and fourth alerts, at indexes 2 and 3, and use
    // the wording for several tests.
    download(tests({"ZL/77:1", "ZL/77:2"}));
    download(tests({"ZL/77:1", "ZL/77:2"}));
    ASSERT_TRUE(alerts.waitFor(4));
    EXPECT_EQ(alerts.alerts()[2],
              (AlertRecorder::Alert{Status::success, "Ensaios baixados com sucesso"}));
    EXPECT_EQ(
        alerts.alerts()[3],
        (AlertRecorder::Alert{Status::info, "Os ensaios selecionados já estão no seu computador"}));

    // A copy that has gone is downloaded again.
    fs::remove(local);
    // The entry still holds pathLocal although the file is gone, so the service has to look at the
    // disk and not just at the path to decide what is already local.
    download(tests({"ZL/77:2"}));
    ASSERT_TRUE(alerts.waitFor(5));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::success, "Ensaio ENSAIO 2 baixado com sucesso"}));
    EXPECT_TRUE(fs::exists(local));
    EXPECT_EQ(test->pathLocal, local);
}

TEST_F(DownloadTest, ACopyFoundGoneWhenOpenedMakesTheTestDownloadableAgain) {
    AlertRecorder alerts;
    download(tests({"ZL/77:1"}));
    const TestPtr test = find("ZL/77:1");
    const std::string local = test->pathLocal;
    fs::remove(local);
    // Opening the missing copy fails and also clears pathLocal. That takes the test off the list
    // of local ones, so the download that follows fetches it again to the same path.
    service->loadTestsData({test});
    waitIdle();
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::failed, "Falha ao carregar teste"}));
    EXPECT_EQ(test->pathLocal, "");
    EXPECT_TRUE(TestListExtension::getSavedLocal(service->tests()).empty());
    download(tests({"ZL/77:1"}));
    EXPECT_EQ(test->pathLocal, local);
    EXPECT_TRUE(fs::exists(local));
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
    // Nothing was made for it, not even the instrument's folder.
    EXPECT_EQ(listFolder(testsRoot()), std::vector<std::string>{});
    const std::string folder = FileService::instrumentFolderName("ZL/77");

    // Tests 2 and 3 are copied while test 1 is still missing on the drive. A partly failed
    // download is reported as info with the number of failures, here 1, whereas the single failed
    // test above was reported as failed with its name.
    download(service->tests());
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{
                  Status::info, "1 ensaios não foram baixados. Verifique e tente novamente"}));
    EXPECT_EQ(listFolder(testsRoot()),
              (std::vector<std::string>{folder, folder + "/2.LOG", folder + "/3.LOG"}));
}

// A caller that says itself what was saved (the plug-in notice) is told only what failed.
TEST_F(DownloadTest, ACallerThatTellsTheSavedItselfHearsOnlyOfFailures) {
    AlertRecorder alerts;
    download(tests({"ZL/77:1", "ZL/77:2"}), TestFileService::Told::failuresOnly);
    // The success of two copies has to stay silent, so settle() waits for an alert that must not
    // come.
    alerts.settle();
    EXPECT_EQ(alerts.alerts(), Alerts{});
    EXPECT_TRUE(find("ZL/77:1")->isSavedLocal());

    fs::remove(drive() / "3.LOG");
    // Tests 1 and 2 are already local and test 3 has lost its source. Only the failure is counted,
    // so the message says 1, and nothing is said about the tests already present.
    download(service->tests(), TestFileService::Told::failuresOnly);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts(),
              (Alerts{{Status::info, "1 ensaios não foram baixados. Verifique e tente novamente"}}));
}

TEST_F(DownloadTest, DeletingTheLocalCopy) {
    AlertRecorder alerts;
    download(tests({"ZL/77:3"}));
    const TestPtr test = find("ZL/77:3");
    const fs::path copy = test->pathLocal;
    const int publishedBefore = published->count();

    // One spy serves both deletions below: each wait() asks for a new signal, not for one received
    // earlier.
    QSignalSpy finished(service.get(), &TestFileService::operationFinished);
    service->deleteFromLocal(test);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(test->pathLocal.empty());
    // The entry stays in the list because the test is still on the drive; only its pathLocal is
    // emptied.
    EXPECT_EQ(service->tests().size(), 3u);
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::success, "Ensaio ENSAIO 3 excluído com sucesso"}));
    // Deleting changes the entry in place and publishes no list. The wait gives an unexpected
    // publication time to be counted.
    QTest::qWait(50);
    EXPECT_EQ(published->count(), publishedBefore);

    // A copy that cannot be removed (here: a folder with content in its place) stays.
    const fs::path folder = testsRoot() / FileService::instrumentFolderName("ZL/77");
    // Relies on the instrument's folder still being there after its only copy was deleted, since
    // std::ofstream makes no folder. The file in it keeps a non-recursive removal from succeeding.
    std::ofstream(folder / "keep") << "content";
    test->pathLocal = folder.string();
    service->deleteFromLocal(test);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(test->pathLocal, folder.string());
    ASSERT_TRUE(alerts.waitFor(3));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::failed, "Falha ao excluir o ensaio ENSAIO 3"}));
}

// Instruments number their tests from 1 again once their memory is cleared: a test is one
// recording (serial number, number and recording time), and a download never replaces a copy.
TEST_F(TestFileServiceTest, IdentityIsTheRecordingAndNothingStoredIsReplaced) {
    constexpr std::int64_t kOld = 1'765'000'000;  // 2025-12-06T05:46:40, as the log reads
    constexpr std::int64_t kNew = 1'797'370'339;  // 2026-12-15T21:32:19
    struct File {
        std::string name;  // in the instrument's folder, or on the drive
        std::uint32_t index;
        std::int64_t createdAt;
        // When false, a plain text note is written under that name, and index and createdAt are
        // not used.
        bool isLog = true;
    };
    struct Case {
        const char* what;
        std::vector<File> local;
        std::vector<File> drive;
        std::size_t entriesAfterScans;
        // In the byte order of listFolder, with subfolders listed as entries of their own.
        std::vector<std::string> folderAfterDownload;
        Status alert;
    };
    // A copy is first given the test's number as its name. If another file holds "6.LOG", the
    // recording time is added: 1'797'370'339 gives "6-20261215-213219.LOG". If that is taken too,
    // even by a file that is no log, a counter follows, giving "6-20261215-213219-2.LOG". In the
    // fourth case the drive's recording matches the copy in "old", one day (86400 s) older than
    // "6.LOG", so it counts as present whatever its file is called.
    const std::vector<Case> cases = {
        {"same number and time: present, nothing written",
         {{"6.LOG", 6, kOld}},
         {{"6.LOG", 6, kOld}},
         1,
         {"6.LOG"},
         Status::info},
        {"same number, another time: a test of its own in a new file",
         {{"6.LOG", 6, kOld}},
         {{"6.LOG", 6, kNew}},
         2,
         {"6-20261215-213219.LOG", "6.LOG"},
         Status::success},
        {"the number's file name taken by another test's copy and the dated one by a note",
         {{"6.LOG", 9, kOld}, {"6-20261215-213219.LOG", 0, 0, false}},
         {{"6.LOG", 6, kNew}},
         2,
         {"6-20261215-213219-2.LOG", "6-20261215-213219.LOG", "6.LOG"},
         Status::success},
        {"two copies of one number found by the scan are two tests",
         {{"6.LOG", 6, kOld}, {"old/6 (copia).LOG", 6, kOld - 86400}},
         {{"6.LOG", 6, kOld - 86400}},
         2,
         {"6.LOG", "old", "old/6 (copia).LOG"},
         Status::info},
        {"two copies of one recording are one test",
         {{"6.LOG", 6, kOld}, {"backup/6.LOG", 6, kOld}},
         {},
         1,
         {"6.LOG", "backup", "backup/6.LOG"},
         Status::info},
    };
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case& c = cases[at];
        SCOPED_TRACE(c.what);
        // Each case has its own folders and its own service, so neither files nor entries carry
        // over from the case before. The fixture's service takes no part.
        const fs::path caseRoot = root / ("case" + std::to_string(at));
        FileService caseFiles(caseRoot / "docs");
        caseFiles.init();
        TestFileService caseService(caseFiles, std::chrono::milliseconds(0));
        const fs::path folder = caseFiles.instrumentFolder("SER-6");
        const fs::path drive = caseRoot / "drive";
        fs::create_directories(drive);
        std::map<std::string, std::vector<std::uint8_t>> before;
        for (const File& file : c.local) {
            if (file.isLog) {
                megohmmeterLog("SER-6", file.index, 2)
                    .createdAt(file.createdAt)
                    .writeTo(folder / file.name);
            } else {
                fs::create_directories((folder / file.name).parent_path());
                std::ofstream(folder / file.name) << "a note that is not a test log";
            }
            std::ifstream in(folder / file.name, std::ios::binary);
            // Keeps the bytes as they were before scanning and downloading, for the comparison at
            // the end of the case.
            before[file.name] = {std::istreambuf_iterator<char>(in), {}};
        }
        for (const File& file : c.drive) {
            // Three samples here against two in the local logs: the same recording has different
            // bytes on the two sides. Were a local copy overwritten, the byte comparison would
            // notice it even where header and name agree.
            megohmmeterLog("SER-6", file.index, 3)
                .createdAt(file.createdAt)
                .writeTo(drive / file.name);
        }
        const auto waitIdleOf = [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !caseService.isBusy(); }, 10000));
        };
        caseService.getAllFromFolder(caseFiles.testsPath(), false, true);
        waitIdleOf();
        caseService.getAllFromFolder(drive, true, false);
        waitIdleOf();
        EXPECT_EQ(caseService.tests().size(), c.entriesAfterScans);

        AlertRecorder alerts;
        const TestList onDrive = TestListExtension::getSavedDevice(caseService.tests());
        // The last case has an empty drive, so there is nothing to download, no signal to wait for
        // and its expected alert is not looked at.
        if (!onDrive.empty()) {
            QSignalSpy finished(&caseService, &TestFileService::operationFinished);
            caseService.downloadFromDevice(onDrive);
            ASSERT_TRUE(finished.wait(10000));
            waitIdleOf();
            ASSERT_TRUE(alerts.waitFor(1));
            EXPECT_EQ(alerts.alerts().back().first, c.alert) << alerts.alerts().back().second;
        }
        EXPECT_EQ(listFolder(folder), c.folderAfterDownload);
        // Nothing stored changed, not a byte.
        for (const auto& [name, bytes] : before) {
            std::ifstream in(folder / name, std::ios::binary);
            EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes)
                << name;
        }
        // Each test's copy holds its own recording.
        for (const TestPtr& test : caseService.tests()) {
            ASSERT_FALSE(test->pathLocal.empty()) << test->getIdTestRecording();
            // Reads the header back from disk and compares serial number, test number and
            // recording time. This catches an entry whose pathLocal points at the copy of another
            // recording, as could happen when both want the name "6.LOG".
            EXPECT_EQ(TestFileAdapter::readHeadFromFile(test->pathLocal)->getIdTestRecording(),
                      test->getIdTestRecording());
        }
    }
}

// Loading reads header and samples from the test's own copy; a scan of the same copy afterwards
// leaves the loaded samples where they are.
TEST_F(TestFileServiceTest, AScanNeverUnloadsALoadedTest) {
    megohmmeterLog("U", 1, 4).writeTo(testsRoot() / "U" / "1.LOG");
    scan(testsRoot(), false, true);
    const TestPtr entry = service->tests().front();
    service->loadTestsData({entry});
    waitIdle();
    ASSERT_TRUE(entry->hasLoadComplete);
    // Kept to compare twice: after the rescan, and after the failed load at the end, which must
    // also leave the four loaded samples in place.
    const auto samples = testAs<TestMegohmmeterModel>(*entry).data;
    const std::string id = entry->id;

    scan(testsRoot(), false, true);
    ASSERT_EQ(service->tests().size(), 1u);
    EXPECT_TRUE(entry->hasLoadComplete);
    EXPECT_EQ(testAs<TestMegohmmeterModel>(*entry).data, samples);
    EXPECT_EQ(entry->id, id);

    // A copy written anew by hand with another recording is not shown under this test's header.
    AlertRecorder alerts;
    // Same path, serial number and test number, but another recording time and two samples instead
    // of four. Only the time shows that the file no longer belongs to this entry.
    megohmmeterLog("U", 1, 2).createdAt(1'600'000'000).writeTo(testsRoot() / "U" / "1.LOG");
    // A test marked as loaded is skipped without a request, so the mark is removed by hand to make
    // the service open the file again.
    entry->hasLoadComplete = false;
    service->loadTestsData({entry});
    waitIdle();
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{Status::failed, "Falha ao carregar teste"}));
    EXPECT_EQ(testAs<TestMegohmmeterModel>(*entry).data, samples);
}

// A reply that left before the user cleared a path never brings it back; one sent after does.
TEST_F(TestFileServiceTest, ALateReplyNeverRestoresAPathTheUserCleared) {
    const fs::path drive = root / "drive";
    megohmmeterLog("LATE", 1, 3).writeTo(drive / "1.LOG");
    megohmmeterLog("LATE", 1, 3).writeTo(testsRoot() / "LATE" / "1.LOG");
    scan(drive, true, false);
    scan(testsRoot(), false, true);
    ASSERT_EQ(service->tests().size(), 1u);
    const TestPtr test = service->tests().front();

    // The worker answers a load and two scans while this thread is away; the user clears both
    // paths (a deleted copy, a test deleted on the instrument) before the answers are handled.
    std::atomic<bool> release = false;
    std::atomic<bool> answered = false;
    BackgroundWorker& worker = TestFileServiceProbe::worker(*service);
    // Occupies the worker until release is set, so the requests below queue up behind it and none
    // is answered early.
    worker.post(
        [&] {
            while (!release)
                QThread::msleep(5);
            return IsolateTaskModel(IsolateTaskTypeEnum::processPdf);
        },
        [](IsolateTaskModel) {});
    service->loadTestsData({test});
    service->getAllFromFolder(testsRoot(), false, true);
    service->getAllFromFolder(drive, true, false);
    // Four are pending: the blocking request, the load and the two scans.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.pendingRequests() == 4; }, 5000));
    // Queued last, so the worker reaches it only after the load and both scans have been worked
    // off. Setting answered therefore means that their answers are ready.
    worker.post(
        [&] {
            answered = true;
            return IsolateTaskModel(IsolateTaskTypeEnum::processPdf);
        },
        [](IsolateTaskModel) {});
    release = true;
    // Sleeps instead of using qWait on purpose: running the event loop here would handle the
    // answers before the paths are cleared, and the case under test would not arise.
    for (int waited = 0; !answered && waited < 5000; waited += 5)
        QThread::msleep(5);
    ASSERT_TRUE(answered);
    // Removed before the clearing, since the path is needed to find the file.
    fs::remove(test->pathLocal);
    test->pathLocal.clear();
    test->pathDevice.clear();
    // Only now does the event loop run and the service handle the held answers. The loaded samples
    // are still accepted, while both paths stay empty.
    waitIdle();
    EXPECT_TRUE(test->hasLoadComplete);
    EXPECT_EQ(test->pathLocal, "");
    EXPECT_EQ(test->pathDevice, "");

    // Requests sent after the clearing tell what is there now.
    megohmmeterLog("LATE", 1, 3).writeTo(testsRoot() / "LATE" / "1.LOG");
    // These scans are sent after the clearing, so what they find counts again and fills the paths
    // of the same entry.
    scan(testsRoot(), false, true);
    scan(drive, true, false);
    EXPECT_EQ(test->pathLocal, (testsRoot() / "LATE" / "1.LOG").string());
    EXPECT_EQ(test->pathDevice, (drive / "1.LOG").string());
}

// A drive written anew (the instrument's memory cleared and new tests recorded): the old
// recordings are no longer on the instrument, the new ones are tests of their own.
TEST_F(TestFileServiceTest, ADriveScanTellsWhichRecordingsAreOnTheInstrumentNow) {
    const fs::path drive = root / "drive";
    for (std::uint32_t index : {1u, 2u}) {
        // The recording times are 1'700'000'001 and 1'700'000'002, so the log written later with
        // 1'800'000'000 is a different recording although its number is 1 again.
        megohmmeterLog("RW", index, 1)
            .createdAt(1'700'000'000 + index)
            .writeTo(drive / (std::to_string(index) + ".LOG"));
    }
    scan(drive, true, false);
    // Copies the list but shares the entries, so the later scan's changes to the old tests can be
    // seen through it.
    const TestList first = service->tests();
    ASSERT_EQ(first.size(), 2u);

    fs::remove_all(drive);
    megohmmeterLog("RW", 1, 1).createdAt(1'800'000'000).writeTo(drive / "1.LOG");
    scan(drive, true, false);
    // The two old recordings keep their entries with an empty pathDevice, and the new one adds a
    // third.
    ASSERT_EQ(service->tests().size(), 3u);
    for (const TestPtr& old : first)
        EXPECT_EQ(old->pathDevice, "") << old->index;
    const TestList now = TestListExtension::getSavedDevice(service->tests());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now.front()->pathDevice, (drive / "1.LOG").string());

    // Emptied altogether.
    fs::remove(drive / "1.LOG");
    // The drive's folder still exists but holds no log, and a scan that finds nothing must take
    // the last recording off the instrument too.
    scan(drive, true, false);
    EXPECT_TRUE(TestListExtension::getSavedDevice(service->tests()).empty());
}

// Takes away root's right to read every folder from this thread, and from the threads it starts
// while this lives, so that a folder without read permission is unreadable also to a root test
// run. For other users permissions bind anyway.
class WithoutReadingEveryFolder {
public:
    WithoutReadingEveryFolder() {
        // The header's pid 0 means the calling thread. If the rights cannot be read, nothing is
        // changed and _lowered stays false, so the destructor has nothing to restore.
        if (::syscall(SYS_capget, &_header, _saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        // Both capabilities have numbers below 32 and so lie in the first of the two 32-bit sets:
        // bits 1 and 2, the mask 6. Only the effective set is lowered; the permitted set keeps
        // them, which is what allows the destructor to raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _lowered = ::syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~WithoutReadingEveryFolder() {
        if (_lowered)
            ::syscall(SYS_capset, &_header, _saved);
    }
    // Not copyable, because a copy would restore the rights a second time, possibly while the
    // other object still needs them lowered.
    WithoutReadingEveryFolder(const WithoutReadingEveryFolder&) = delete;
    WithoutReadingEveryFolder& operator=(const WithoutReadingEveryFolder&) = delete;

private:
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

TEST_F(TestFileServiceTest, AFolderOfTheTestsFolderThatCannotBeReadIsToldToTheUser) {
    megohmmeterLog("OK", 1).writeTo(testsRoot() / "OK" / "1.LOG");
    const fs::path locked = testsRoot() / "LOCKED";
    megohmmeterLog("LOCKED", 1).writeTo(locked / "1.LOG");
    // Mode 0 denies reading even to the owner, so it is set only after the log inside has been
    // written. The mode is put back to 0755 at the end so that the temporary folder can be
    // emptied.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    {
        // Before the service's file thread starts, which inherits it.
        WithoutReadingEveryFolder withoutReading;
        AlertRecorder alerts;
        scan(testsRoot(), false, true);
        ASSERT_TRUE(alerts.waitFor(1));
        EXPECT_EQ(alerts.alerts(),
                  (Alerts{{Status::failed, "Não foi possível ler a pasta Tests/LOCKED"}}));
        // The unreadable folder does not stop the scan: the log in "OK" is still listed.
        ASSERT_EQ(service->tests().size(), 1u);
        EXPECT_EQ(service->tests().front()->serialNumber(), "OK");
        // Ends the service that ran with lowered rights inside this scope, before the rights come
        // back. The service pointer is null from here on.
        service.reset();
    }
    ::chmod(locked.c_str(), 0755);
}

// Starts from one local test with its three samples loaded, so an export has data to write.
class ExportTest : public TestFileServiceTest {
protected:
    void SetUp() override {
        TestFileServiceTest::SetUp();
        megohmmeterLog("X", 1, 3).writeTo(testsRoot() / "X" / "1.LOG");
        scan(testsRoot(), false, true);
        service->loadTestsData(service->tests());
        waitIdle();
    }
    // Replaces the folder dialog with a function that answers at once; nullopt stands for no
    // folder chosen. The function captures folder by value, so the picker can be kept after this
    // call returns.
    void exportTo(std::optional<std::string> folder) {
        service->setFolderPicker(std::make_shared<FunctionFolderPicker>(
            [folder](const std::string&) { return folder; }));
        QSignalSpy finished(service.get(), &TestFileService::operationFinished);
        service->exportTestsXls(service->tests());
        // The count is checked first because the operation may already have finished inside the
        // call. wait() would then look for another signal and run into its 20 s limit.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        waitIdle();
    }
};

TEST_F(ExportTest, WritesTheWorkbookIntoTheChosenFolder) {
    AlertRecorder alerts;
    const fs::path target = root / "exports";
    fs::create_directories(target);
    bool sawLoading = false;
    // The service is the context object, so the connection to the application-wide instance ends
    // with it.
    QObject::connect(&AppWrapCubit::instance(), &CubitBase::changed, service.get(), [&] {
        const auto& state = AppWrapCubit::instance().state();
        if (state.isLoading) sawLoading = state.loadingMessage == "Exportando dados";
    });
    exportTo(target.string());
    const std::vector<std::string> written = listFolder(target);
    ASSERT_EQ(written.size(), 1u);
    // rfind with position 0 tests for the prefix only; the rest of the file name is left open.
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
    // An export does not create the chosen folder: the missing path fails with a general message,
    // distinct from the one for no choice, and nothing appears on disk. In both cases the loading
    // state must be off again.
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
    // The failed answer still leads to one publication of the list.
    EXPECT_EQ(published->count(), 1);
    TestFileServiceProbe::sendBare(*service, IsolateTaskTypeEnum::downloadFile);
    ASSERT_TRUE(uncaught.wait(5000));
    megohmmeterLog("R", 4).writeTo(testsRoot() / "R" / "4.LOG");
    scan(testsRoot(), false, true);
    EXPECT_EQ(service->tests().size(), 1u);
    // Still one: the scan after the stopped worker ran without raising another error.
    EXPECT_EQ(uncaught.count(), 1);
}

TEST_F(TestFileServiceTest, InitScansTheTestsFolderAfterItsDelay) {
    megohmmeterLog("I", 9).writeTo(testsRoot() / "I" / "9.LOG");
    service->init();
    // A second call must do no harm: the one log still ends up as a single entry.
    service->init();
    ASSERT_TRUE(published->wait(5000));
    waitIdle();
    ASSERT_EQ(service->tests().size(), 1u);
    EXPECT_FALSE(service->tests().front()->pathLocal.empty());
}

}  // namespace
}  // namespace zelmor
