/*
 * Exercises PdfService at two levels. The file-name and save tests call its static functions on
 * temporary folders and compare names, contents and directory listings, while the process tests
 * feed it reports it has to refuse. The PdfServiceTest fixture then drives a running service: it
 * stubs the folder picker, composer and link launcher, requests a report, and waits in the event
 * loop for reportFinished before reading the PDF, the alerts and the shared AppWrapCubit state.
 * Signal spies and alert recorders have to exist before the request, or an early reply would be
 * missed.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/state/app_wrap_cubit.h"
#include "domain/format/formatting_locale.h"
#include "domain/format/unit_format_helper.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "report/pdf_blocks.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report/report_fixtures.h"
#include "support/alert_recorder.h"
#include "support/log_capture.h"
#include "support/full_disk.h"
#include "support/test_record_builder.h"

namespace zelmor {
namespace {

using namespace zelmor::testing;

// Stands in for the desktop's opener, so no viewer starts while the tests run. It answers true,
// which the service sees as a successful opening.
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    // One entry per call, in call order, so the size also shows how often the service opened
    // something.
    std::vector<QUrl> opened;
};

// What the service's tests compose: the bands and one title with the report's name.
void simpleComposer(PdfController& pdf, const ReportModel& report, DeviceTypeEnum) {
    buildFooter(pdf);
    buildHeader(pdf, report);
    // The report's name goes into the title so that a test can find it in the text read back from
    // page 1.
    pdf.addSync(buildTitle("Conteúdo de " + report.name));
}

// A report that can be composed as it stands: one milliohmmeter test and a fixed creation time. 5
// March 2024, 14:07:09 becomes the stamp 050324140709 in file names, which lets tests spell out
// whole paths.
std::unique_ptr<ReportMilliohmmeterModel> namedReport(const std::string& name) {
    auto report = std::make_unique<ReportMilliohmmeterModel>(
        TestList{TestRecordBuilder(TestTypeEnum::milliohmmeter).build()});
    report->name = name;
    report->createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    return report;
}

// Hidden entries are listed too, because unfinished reports are written under names that begin
// with a dot and a leftover would otherwise go unnoticed.
QStringList folderEntries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(PdfServiceFileNameTest, ReportNamesBecomeSafeFileNames) {
    // Separators become hyphens, leading dots go and control characters vanish. "../../etc/passwd"
    // first reads "..-..-etc-passwd" and, without its leading dots, "-..-etc-passwd"; dots further
    // in stay.
    const std::pair<std::string, std::string> cases[] = {
        {"Obra 7", "Obra 7"},
        {"Subestação/Norte\\Sul", "Subestação-Norte-Sul"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"..", ""},
        {".oculto", "oculto"},
        {std::string("linha\nnova\ttab\x7f"), "linhanovatab"},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(PdfService::safeFileName(name), safe) << name;
    }
    // A name of only spaces and dots makes no file name; anything more does.
    for (const std::string name : {"", "   ", "...", " . . ", "\t.\n"})
        EXPECT_FALSE(PdfService::makesFileName(name)) << name;
    // One character besides spaces and dots is enough, wherever it stands: " .a" passes although
    // it starts with both.
    for (const std::string name : {"Obra 7", " .a", "7", "..é"})
        EXPECT_TRUE(PdfService::makesFileName(name)) << name;
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 7, 9));
    QTemporaryDir dir;
    // Even names that makesFileName rejects, such as "..", must give a usable path here, since
    // reportFilePath does not refuse them.
    for (const std::string name : {"Obra 7", "../Obra 7", "/tmp/Obra 7", "..", ""}) {
        const std::string path =
            PdfService::reportFilePath(dir.path().toStdString(), name, created);
        SCOPED_TRACE(name);
        ASSERT_FALSE(path.empty());
        const QFileInfo info(QString::fromStdString(path));
        // The parent must be the chosen folder itself: a name with "../" or a leading "/" may not
        // move the file elsewhere.
        EXPECT_EQ(info.absolutePath(), QDir(dir.path()).absolutePath());
        // The stamp is day, month, two-digit year, hour, minute and second, two digits each.
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral("-050324140709.pdf")));
        EXPECT_FALSE(info.fileName().startsWith(QLatin1Char('.')));
    }
    EXPECT_EQ(QFileInfo(QString::fromStdString(PdfService::reportFilePath(dir.path().toStdString(),
                                                                          "Obra 7", created)))
                  .fileName(),
              QStringLiteral("Obra 7-050324140709.pdf"));
}

// A report never replaces a file: a name that is taken gets " (2)", " (3)" ..., whether the
// reports come one after the other or from runs at the same time.
TEST(PdfServiceSaveTest, SavingNeverReplacesAFileOrLeavesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Obra 7-050324140709.pdf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    // On success the reply's data holds the path really written as a std::string, which differs
    // from the requested one when that name was taken. Callers must use the reply's path.
    IsolateTaskModel saved = PdfService::savePdfFile("%PDF-new", target.toStdString());
    ASSERT_TRUE(saved.isSuccess());
    const QString second = dir.filePath(QStringLiteral("Obra 7-050324140709 (2).pdf"));
    EXPECT_EQ(std::any_cast<std::string>(saved.data), second.toStdString());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
    QFile written(second);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-new"));

    // Eight saves of one name at once: eight files, each whole.
    std::vector<std::thread> runs;
    // Sized before the threads start, so each run writes only its own element and the vector never
    // reallocates under them.
    std::vector<std::string> paths(8);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        runs.emplace_back([&, i] {
            const IsolateTaskModel reply =
                PdfService::savePdfFile("%PDF-" + QByteArray::number(int(i)), target.toStdString());
            if (reply.isSuccess())
                paths[i] = std::any_cast<std::string>(reply.data);
        });
    }
    // The paths may be read only after every run has ended.
    for (std::thread& run : runs)
        run.join();
    // Sorting puts equal paths side by side, as std::unique needs; it returns the end only if no
    // two runs were given the same file.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    // A failed run leaves its element empty. A single failure would still count as unique above,
    // so it is looked for separately.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string()), 0);
    // The old report, its " (2)" twin and the eight new files make ten.
    EXPECT_EQ(folderEntries(dir).size(), 10);
    for (const QString& name : folderEntries(dir))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();

    // A name a folder takes is taken like any other.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("occupied.pdf")));
    saved = PdfService::savePdfFile("%PDF-x",
                                    dir.filePath(QStringLiteral("occupied.pdf")).toStdString());
    EXPECT_EQ(std::any_cast<std::string>(saved.data),
              dir.filePath(QStringLiteral("occupied (2).pdf")).toStdString());

    // A folder that is gone, no path: failed, and nothing is left.
    const std::string failing[] = {dir.filePath(QStringLiteral("gone/x.pdf")).toStdString(), ""};
    for (const std::string& path : failing) {
        SCOPED_TRACE(path);
        const IsolateTaskModel failed = PdfService::savePdfFile("%PDF-x", path);
        EXPECT_EQ(failed.status, IsolateTaskStatusEnum::failed);
        EXPECT_FALSE(PdfService::failureReason(failed).empty());
    }
    // Ten files from before, the folder occupied.pdf and the file "occupied (2).pdf"; the two
    // failed saves add nothing.
    EXPECT_EQ(folderEntries(dir).size(), 12);
}

// A failed save says why in one line: the folder is a file or is gone, the disk is full. Nothing
// is left behind.
TEST(PdfServiceSaveTest, AFailedSaveSaysWhy) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. Used as
    // a folder below, it provokes "Not a directory".
    QFile(file).open(QIODevice::WriteOnly);
    FullDisk disk;
    const std::string onFullDisk = (disk.folder() / "Obra 7-050324140709.pdf").string();
    // Taken from the error the helper reports, so the expected text follows the platform's own
    // wording.
    const std::string fullDiskReason = std::strerror(disk.error());
    disk.fill();
    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    // Trouble with the folder names the folder, while a write that runs out of room names the file
    // itself.
    const Case cases[] = {
        {"a folder that is a file", (file + "/x.pdf").toStdString(),
         "cannot write in " + file.toStdString() + ": Not a directory"},
        {"a folder that is gone", dir.filePath(QStringLiteral("gone/x.pdf")).toStdString(),
         "cannot write in " + dir.filePath(QStringLiteral("gone")).toStdString() +
             ": No such file or directory"},
        {"a full disk", onFullDisk, "cannot write " + onFullDisk + ": " + fullDiskReason},
    };
    // A payload of 262,149 bytes, so that the save needs real room on the disk and not just a
    // directory entry.
    const QByteArray pdf = "%PDF-" + QByteArray(256 * 1024, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IsolateTaskModel failed = PdfService::savePdfFile(pdf, c.path);
        EXPECT_EQ(failed.status, IsolateTaskStatusEnum::failed);
        EXPECT_EQ(PdfService::failureReason(failed), c.reason);
    }
    // The listing is taken while the disk is still full, so that freeing it cannot change what the
    // failed save left.
    const std::vector<std::filesystem::directory_entry> left = {
        std::filesystem::directory_iterator(disk.folder()), {}};
    disk.free();
    EXPECT_LE(left.size(), 1u) << "only the filler stays";
    EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("a file")});
}

// The hidden files that runs killed before their end leave are removed by the next save into
// their folder once they are a day old; every other file stays, however it is named.
TEST(PdfServiceSaveTest, HiddenFilesOfKilledRunsGoAfterADay) {
    QTemporaryDir dir;
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // Makes a file whose modification time is `changed`. The file is closed after writing and
    // opened again before the time is set: setFileTime needs an open file, and a late flush of the
    // content would otherwise overwrite the time.
    auto make = [&dir](const QString& name, const QDateTime& changed) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("%PDF-partial");
        file.close();
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral(".zelmor-report-a1B2c3.part"), twoDaysAgo);   // a killed run's: goes
    make(QStringLiteral(".zelmor-report-Zz9900.part"), anHourAgo);    // may still be written
    make(QStringLiteral(".zelmor-report-a1B2c.part"), twoDaysAgo);    // not our name
    make(QStringLiteral(".zelmor-report-a1B2c3.part.bak"), twoDaysAgo);
    make(QStringLiteral("zelmor-report-a1B2c3.part"), twoDaysAgo);
    make(QStringLiteral(".Obra 7-050324140709.pdf.a1B2c3"), twoDaysAgo);
    make(QStringLiteral("old.pdf"), twoDaysAgo);
    // A matching name alone is not enough: this is a folder, and the link below leads to a file
    // two days old. Both must survive the clean-up.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".zelmor-report-d1r000.part")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("old.pdf")),
                            dir.filePath(QStringLiteral(".zelmor-report-l1nk00.part"))));
    const QStringList before = folderEntries(dir);

    const IsolateTaskModel saved = PdfService::savePdfFile(
        "%PDF-new", dir.filePath(QStringLiteral("Obra 8-050324140709.pdf")).toStdString());
    ASSERT_TRUE(saved.isSuccess());
    // Nine entries before and nine after: one stale file goes and the new report comes. Both lists
    // are sorted since the new name was appended at the end.
    QStringList expected = before;
    expected.removeOne(QStringLiteral(".zelmor-report-a1B2c3.part"));
    expected.append(QStringLiteral("Obra 8-050324140709.pdf"));
    expected.sort();
    QStringList after = folderEntries(dir);
    after.sort();
    EXPECT_EQ(after, expected);
}

// Long report names are shortened between two characters so that the file name, numbered or
// not, fits in the 255 bytes a folder takes, and saves of them succeed.
TEST(PdfServiceFileNameTest, LongNamesAreShortenedToFitAFolder) {
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 7, 9));
    const std::string suffix = "-050324140709.pdf";
    // A name to shorten and the whole character its kept part must end with.
    struct Case {
        const char* what;
        std::string name;
        std::string lastCharacter;  // what the shortened name ends with
    };
    // The suffix has 17 bytes and 7 more are held back for a number, which leaves 255 - 17 - 7 =
    // 231 for the name. So 231 bytes stay whole, while 238 would fill the 255 exactly and leave no
    // room for " (2)", and 239 would not fit at all.
    const Case cases[] = {
        {"230 bytes", std::string(230, 'a'), "a"},
        {"231 bytes", std::string(231, 'b'), "b"},
        {"238 bytes", std::string(238, 'c'), "c"},
        {"239 bytes", std::string(239, 'd'), "d"},
        {"a megabyte", std::string(1024 * 1024, 'e'), "e"},
        {"two-byte letters", [] {
             std::string name = "Subestação ";
             while (name.size() < 600) name += "ção ";
             return name;
         }(), ""},
        {"letters with combining accents", [] {
             // One byte, then groups of three: 1 + 76 * 3 = 229 fits, and another group would make
             // 232, so the limit of 231 falls inside a group.
             std::string name = "x";
             while (name.size() < 600) name += "e\u0301";
             return name;
         }(), "e\u0301"},
        {"four-byte signs", [] {
             // Four bytes each: 57 signs make 228 bytes, and a 58th would pass 231.
             std::string name;
             while (name.size() < 600) name += "\U0001F50C";
             return name;
         }(), "\U0001F50C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string path =
            PdfService::reportFilePath(dir.path().toStdString(), c.name, created);
        const std::string fileName = std::filesystem::path(path).filename().string();
        ASSERT_TRUE(fileName.ends_with(suffix)) << fileName;
        const std::string kept = fileName.substr(0, fileName.size() - suffix.size());
        EXPECT_LE(fileName.size(), 255u - 7u);
        EXPECT_EQ(kept, c.name.substr(0, kept.size())) << "a beginning of the name";
        // At least 227 bytes must be kept. The allowance of 4 covers what is lost when the limit
        // falls inside a character.
        EXPECT_GE(kept.size(), 255u - 7u - suffix.size() - 4u) << "shortened no more than needed";
        // Bytes cut in the middle of a UTF-8 sequence decode to a replacement character, so the
        // round trip would not give the same string.
        EXPECT_EQ(QString::fromStdString(kept).toStdString(), kept) << "whole characters";
        // Catches what the round trip cannot: an "e" parted from its combining accent is still
        // valid UTF-8.
        EXPECT_TRUE(kept.ends_with(c.lastCharacter));
        // Saved twice: the name and its numbered twin.
        for (const char* numbered : {"", " (2)"}) {
            const IsolateTaskModel saved = PdfService::savePdfFile("%PDF-x", path);
            ASSERT_TRUE(saved.isSuccess()) << PdfService::failureReason(saved);
            const std::string taken = std::any_cast<std::string>(saved.data);
            // The first 13 bytes of the suffix are the hyphen and the stamp, so the number stands
            // between the stamp and ".pdf".
            EXPECT_EQ(std::filesystem::path(taken).filename().string(),
                      kept + suffix.substr(0, 13) + numbered + ".pdf");
        }
    }
}

// What a report cannot be made of is answered as failed with the reason, without composing and
// without raising: no tests, a test of another kind, a record of another kind, a folder that
// cannot take the file.
TEST(PdfServiceProcessTest, InputNoReportIsMadeOfAnswersFailedWithTheReason) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file"));
    QFile(file).open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        // Changes one thing in an otherwise good report, so the reason can come only from that
        // change.
        std::function<void(ReportMilliohmmeterModel&)> spoil;
        DeviceTypeEnum kind;
        std::string reason;
    };
    const Case cases[] = {
        {"no tests", [](ReportMilliohmmeterModel& r) { r.tests.clear(); },
         DeviceTypeEnum::milliohmmeter, "a report needs at least one test"},
        {"a test of another kind",
         [](ReportMilliohmmeterModel& r) {
             // Appended after the good test, hence "test 2" in the reason: positions count from
             // one.
             r.tests.push_back(
                 TestRecordBuilder(TestTypeEnum::megohmmeterManual).name("MEG").build());
         },
         DeviceTypeEnum::milliohmmeter,
         "test 2 (MEG) is a megohmmeter test, not a milliohmmeter test"},
        {"a record of another kind", [](ReportMilliohmmeterModel&) {}, DeviceTypeEnum::ttr,
         "a milliohmmeter report cannot be composed as a ttr report"},
        {"a folder that is a file",
         [&file](ReportMilliohmmeterModel& r) { r.path = (file + "/r.pdf").toStdString(); },
         DeviceTypeEnum::milliohmmeter, "cannot write in " + file.toStdString() + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto report = namedReport("Obra 7");
        // Set before spoil runs, because the last case replaces the path with one below a plain
        // file.
        report->path = dir.filePath(QStringLiteral("r.pdf")).toStdString();
        c.spoil(*report);
        // Stays false only if the request is refused before the composer is called, even when the
        // fault lies in the target folder.
        bool composed = false;
        IsolateTaskModel reply;
        EXPECT_NO_THROW(reply = PdfService::processReport(
                            *report, c.kind, testing::reportAssets(),
                            [&composed](PdfController& pdf, const ReportModel& r, DeviceTypeEnum k) {
                                composed = true;
                                composeReport(pdf, r, k);
                            }));
        EXPECT_EQ(reply.status, IsolateTaskStatusEnum::failed);
        EXPECT_EQ(PdfService::failureReason(reply), c.reason);
        EXPECT_FALSE(composed);
        EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("a file")});
    }
}

// Runs the service with its worker. Members are destroyed in reverse order, so the service goes
// first, while the folder, the launcher and the value its picker reads still exist.
class PdfServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.setComposer(&simpleComposer);
        service.setUrlLauncher(launcher);
        // The picker reads `folder` at the time of each request, so a test can still change the
        // answer after SetUp.
        service.setFolderPicker(
            std::make_shared<FunctionFolderPicker>([this](const std::string&) { return folder; }));
        service.init();
    }

    QTemporaryDir dir;
    // Initialised from `dir`, which therefore has to be declared before it. Without a value it
    // means that no folder was chosen.
    std::optional<std::string> folder = dir.path().toStdString();
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    PdfService service;
};

TEST_F(PdfServiceTest, GeneratesTheReportOnTheWorkerAndOpensIt) {
    AlertRecorder alerts;
    QSignalSpy finished(&service, &PdfService::reportFinished);
    auto report = namedReport("Obra 7");
    std::vector<bool> loading;
    // Records the loading flag at each change of the shared state. The lambda refers to a local
    // vector, so it is disconnected before the test ends; the cubit outlives the test.
    auto connection = QObject::connect(&AppWrapCubit::instance(), &CubitBase::changed, [&] {
        loading.push_back(AppWrapCubit::instance().state().isLoading);
    });
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));
    QObject::disconnect(connection);

    const QString path = dir.filePath(QStringLiteral("Obra 7-050324140709.pdf"));
    // The service writes the chosen path back into the caller's report.
    EXPECT_EQ(report->path, path.toStdString());
    const auto reply = finished.at(0).at(0).value<IsolateTaskModel>();
    EXPECT_TRUE(reply.isSuccess());
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(readPdfText(path).pageText(1).contains(QStringLiteral("Conteúdo de Obra 7")));
    EXPECT_EQ(readPdfInfo(path).at("Title"), "Obra 7");
    EXPECT_EQ(folderEntries(dir), QStringList{QFileInfo(path).fileName()});
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::success, "Relatório gerado com sucesso"}));
    // At least one change turns loading on and one turns it off. The message stays in the state
    // after loading has ended.
    ASSERT_GE(loading.size(), 2u);
    EXPECT_TRUE(loading.front());
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_EQ(AppWrapCubit::instance().state().loadingMessage, "Gerando relatório");
}

// A user of the English or Spanish screens asks for a report: the report is in Portuguese, and
// the screens keep their own language afterwards.
TEST_F(PdfServiceTest, TheReportIsInPortugueseAndTheScreensKeepTheirLanguage) {
    const double value = 1234.5;
    // Formats the number during composition, so the printed text shows which language was in force
    // at that moment.
    service.setComposer([value](PdfController& pdf, const ReportModel& report, DeviceTypeEnum) {
        buildFooter(pdf);
        buildHeader(pdf, report);
        pdf.addSync(
            buildTitle(UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt)));
    });
    for (const char* screens : {"en_US", "es_ES"}) {
        SCOPED_TRACE(screens);
        FormattingLocale::setCurrent(screens);
        const std::string onScreen =
            UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt);
        QSignalSpy finished(&service, &PdfService::reportFinished);
        auto report = namedReport(std::string("Obra ") + screens);
        service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(FormattingLocale::current(), screens);
        EXPECT_EQ(UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt),
                  onScreen);
        // The expected Portuguese text is built under a scope of its own, which puts the screens'
        // language back at the closing brace.
        std::string printed;
        {
            const FormattingLocale::Scope portuguese("pt_BR");
            printed = UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt);
        }
        if (printed == onScreen)
            continue;  // Spanish writes this number as Portuguese does
        const QString text = readPdfText(QString::fromStdString(report->path)).pageText(1);
        // The number and its unit are separated by U+202F, which the text read back may hold as
        // such or as a plain space.
        EXPECT_TRUE(text.contains(QString::fromStdString(printed).replace(QChar(0x202F), ' ')) ||
                    text.contains(QString::fromStdString(printed)))
            << text.toStdString();
    }
    // The setting is shared by the whole process; without this the following tests would run in
    // Spanish.
    FormattingLocale::setCurrent("pt_BR");
}

TEST_F(PdfServiceTest, NoFolderShowsInvalidPathAndGeneratesNothing) {
    AlertRecorder alerts;
    QSignalSpy finished(&service, &PdfService::reportFinished);
    // Acts as a user who closes the folder dialog without choosing.
    folder.reset();
    auto report = namedReport("Obra 7");
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    // Waits for the alert, since no reportFinished is expected to end a wait.
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::failed, "Caminho inválido"}));
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(folderEntries(dir).isEmpty());
}

TEST_F(PdfServiceTest, WorkerFailureAnswersFailedAndReplacesTheWorker) {
    AlertRecorder alerts;
    LogCapture logged;

    bool failNext = true;
    service.setComposer(
        [&failNext](PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind) {
            // Throws on the first composition only: std::exchange clears the flag as it reads it,
            // so the second request composes normally.
            if (std::exchange(failNext, false))
                throw std::runtime_error("composição quebrou");
            simpleComposer(pdf, report, kind);
        });
    QSignalSpy finished(&service, &PdfService::reportFinished);
    auto report = namedReport("Obra 7");
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));

    const auto reply = finished.at(0).at(0).value<IsolateTaskModel>();
    EXPECT_EQ(reply.status, IsolateTaskStatusEnum::failed);
    // The failed request must not stay counted as pending after its worker is gone.
    EXPECT_EQ(service.pendingRequests(), 0);
    EXPECT_TRUE(launcher->opened.empty());
    EXPECT_TRUE(folderEntries(dir).isEmpty());
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_EQ(logged.count("PDFService Isolate Error "), 1u) << logged.lines().size();
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::failed, "Falha ao gerar relatório"}));

    // The replacement worker serves the next request.
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));
    // The spy keeps both replies, so the second request's is at index 1. The launcher's single
    // entry below belongs to it, as the failed one opened nothing.
    EXPECT_TRUE(finished.at(1).at(0).value<IsolateTaskModel>().isSuccess());
    EXPECT_EQ(launcher->opened.size(), 1u);
}

// A request no report can be made of is answered as failed on the worker that took it: the
// worker stays, and the screen shows the failure.
TEST_F(PdfServiceTest, ARequestWithoutTestsAnswersFailedAndKeepsTheWorker) {
    AlertRecorder alerts;
    LogCapture logged;
    QSignalSpy finished(&service, &PdfService::reportFinished);
    auto report = namedReport("Obra 7");
    // processReport answers this as failed without throwing, unlike the composer that throws in
    // the test above.
    report->tests.clear();
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));

    const auto reply = finished.at(0).at(0).value<IsolateTaskModel>();
    EXPECT_EQ(reply.status, IsolateTaskStatusEnum::failed);
    EXPECT_EQ(PdfService::failureReason(reply), "a report needs at least one test");
    // The worker error logged once when a composition throws must be absent here, which tells a
    // refused request from a broken worker.
    EXPECT_EQ(logged.count("PDFService Isolate Error "), 0u) << logged.lines().size();
    EXPECT_TRUE(folderEntries(dir).isEmpty());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::failed, "Falha ao gerar relatório"}));
}

}  // namespace
}  // namespace zelmor
