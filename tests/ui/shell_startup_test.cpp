#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

// The program is started as it is installed: the real binary, in a process of its own, on the
// offscreen platform, with its documents and data folders in a temporary folder. The services are
// process-wide singletons that never stop, so a process per start is the only clean way to see
// the whole start-up, and it also covers main() itself, the log file and the second-copy check.

namespace {

constexpr int kStartTimeoutMs = 30000;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZELMOR_DOCUMENTS_DIR", documents());
        env.insert("XDG_DATA_HOME", temp.filePath("data"));
        env.insert("XDG_CONFIG_HOME", temp.filePath("config"));
        return env;
    }
    QString documents() const { return temp.filePath("documents"); }

    void start(QProcess& process, const QStringList& arguments) const {
        process.setProcessEnvironment(environment());
        process.start(ZELMOR_APP_PATH, arguments);
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    }

    QTemporaryDir temp;
};

// The diagnostic lines of the start-up steps, in the order they were written.
std::vector<std::string> startupSteps(const QString& log) {
    std::vector<std::string> steps;
    static const QRegularExpression step("start-up step: (\\S+)");
    for (auto match = step.globalMatch(log); match.hasNext();) {
        steps.push_back(match.next().captured(1).toStdString());
    }
    return steps;
}

QDateTime stampOf(const QString& log, const QString& marker) {
    for (const QString& line : log.split('\n')) {
        if (line.contains(marker)) {
            return QDateTime::fromString(line.section(' ', 0, 0), Qt::ISODateWithMs);
        }
    }
    return {};
}

TEST_F(StartupTest, StartsTheServicesInOrderAndReachesHomeTwoSecondsAfterTheUserStoreLoaded) {
    QProcess process;
    start(process, {"--exit-after-start"});
    ASSERT_TRUE(process.waitForFinished(kStartTimeoutMs));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << log.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << log.toStdString();

    EXPECT_EQ(startupSteps(log),
              (std::vector<std::string>{
                  "LocalStorageService.initApp", "UserLocalStorageService.init",
                  "AppSettingsService.init", "FileService.init", "TestFileService.init",
                  "AppHelper.init", "DeviceService.init", "KovuCommUsb.init", "PdfService.init"}));
    const QDateTime loaded = stampOf(log, "user store loaded");
    const QDateTime home = stampOf(log, "home screen reached");
    ASSERT_TRUE(loaded.isValid()) << log.toStdString();
    ASSERT_TRUE(home.isValid()) << log.toStdString();
    EXPECT_GE(loaded.msecsTo(home), 2000);

    // What the services made in the documents folder.
    EXPECT_TRUE(QDir(documents()).exists("Zelmor/Tests"));
    // The same lines went to the log file in the user's data folder.
    QFile file(temp.filePath("data/zelmor/zelmor.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(startupSteps(QString::fromUtf8(file.readAll())).size(), 9u);
}

// The window is drawn with the program's own look, not the system's: its fonts are registered
// and its theme applied in the real program, as they are in every test of its screens. And the
// spreadsheet library, opened by the first export, is not loaded to start.
TEST_F(StartupTest, TheProgramDrawsWithItsOwnLookAndLoadsNoSpreadsheetLibrary) {
    QProcess process;
    QProcessEnvironment env = environment();
    env.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(env);
    process.start(ZELMOR_APP_PATH, {"--exit-after-start"});
    ASSERT_TRUE(process.waitForFinished(kStartTimeoutMs));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    ASSERT_EQ(process.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("look: font Lato 14 px, every face loaded")) << log.toStdString();
    EXPECT_TRUE(log.contains("file=libQt6Widgets.so")) << "no loader account";
    EXPECT_FALSE(log.contains("file=libxlsxwriter.so")) << log.toStdString();
}

// The services hold the event loop while they start, so the window's first frame (the loading
// screen) is painted before the first of them begins, not after all of them. Nor does it wait
// for the font database: fontconfig, asked to tell, reads the system's configuration only once
// the frame is out, when the program's faces are registered.
TEST_F(StartupTest, TheLoadingScreenIsPaintedBeforeTheServicesAndTheFontsStart) {
    QProcess process;
    // One channel, so the mark on the standard output and the log lines keep their order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = environment();
    env.insert("FC_DEBUG", "1024");
    process.setProcessEnvironment(env);
    process.start(ZELMOR_APP_PATH, {"--exit-after-first-frame"});
    ASSERT_TRUE(process.waitForFinished(kStartTimeoutMs));
    const QString output = QString::fromUtf8(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << output.toStdString();
    const qsizetype frame = output.indexOf("first-frame");
    ASSERT_GE(frame, 0) << output.toStdString();
    const qsizetype firstStep = output.indexOf("start-up step:");
    EXPECT_TRUE(firstStep < 0 || frame < firstStep) << output.toStdString();
    const qsizetype fontconfigStart = output.indexOf("Loading config file");
    EXPECT_GT(fontconfigStart, frame) << output.toStdString();
}

TEST_F(StartupTest, SecondCopyOnTheSameDataEndsWithOne) {
    QProcess first;
    start(first, {});
    first.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first.waitForReadyRead(100);
            return first.state() != QProcess::Running ||
                   QString::fromUtf8(first.peek(1 << 20)).contains("KovuCommUsb.init");
        },
        kStartTimeoutMs));
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    start(second, {"--exit-after-start"});
    ASSERT_TRUE(second.waitForFinished(kStartTimeoutMs));
    const QString log = QString::fromUtf8(second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("another copy of the program")) << log.toStdString();
    EXPECT_FALSE(log.contains("UserLocalStorageService.init")) << log.toStdString();

    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}

// A box cut by damage is copied aside before the cut, and start-up goes on; a box file that is
// a folder stops start-up with the reason in the log (the window then shows it in a dialog).
TEST_F(StartupTest, ADamagedBoxIsKeptAsideAndAFolderInItsPlaceStopsTheStart) {
    ASSERT_TRUE(QDir().mkpath(documents()));
    {
        // Two frames of a text key "a" and value "x"; the first one's checksum is broken.
        QFile box(QDir(documents()).filePath("db_app.box"));
        ASSERT_TRUE(box.open(QIODevice::WriteOnly));
        const char frame[] = {0x11, 0, 0, 0, 1, 1, 'a', 4, 1, 0, 0, 0, 'x', 0, 0, 0, 0};
        box.write(frame, sizeof frame);
        box.write(frame, sizeof frame);
    }
    QProcess damaged;
    start(damaged, {"--exit-after-start"});
    ASSERT_TRUE(damaged.waitForFinished(kStartTimeoutMs));
    const QString log = QString::fromUtf8(damaged.readAllStandardError());
    EXPECT_EQ(damaged.exitCode(), 0) << log.toStdString();
    const QStringList copies =
        QDir(documents()).entryList({QStringLiteral("db_app.box.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << log.toStdString();
    EXPECT_EQ(QFileInfo(QDir(documents()).filePath(copies.front())).size(), 34);
    EXPECT_TRUE(log.contains("kept the damaged box file as")) << log.toStdString();

    ASSERT_TRUE(QDir(documents()).rename("db_app_static_storage.box", "moved.box"));
    ASSERT_TRUE(QDir().mkpath(QDir(documents()).filePath("db_app_static_storage.box")));
    QProcess folder;
    start(folder, {"--exit-after-start"});
    ASSERT_TRUE(folder.waitForFinished(kStartTimeoutMs));
    const QString stopped = QString::fromUtf8(folder.readAllStandardError());
    EXPECT_EQ(folder.exitCode(), 2) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("start-up stopped: cannot open")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("db_app_static_storage.box: Is a directory"))
        << stopped.toStdString();
}

// A mistyped option starts nothing: the usage and the word on standard error, exit 2, and not a
// file in the documents or data folders. Qt's own options still reach Qt.
TEST_F(StartupTest, AnUnknownOptionPrintsTheUsageAndStartsNothing) {
    const std::pair<QStringList, QString> cases[] = {
        {{"--exit-after-strat"}, "zelmor: unknown option '--exit-after-strat'\n"},
        {{"--exit-after-start", "-bogus"}, "zelmor: unknown option '-bogus'\n"},
        {{"--exit-after-start", "report.pdf"}, "zelmor: unexpected argument 'report.pdf'\n"},
        {{"-platform", "offscreen", "--verbose", "--exit-after-start"},
         "zelmor: unknown option '--verbose'\n"},
    };
    for (const auto& [arguments, reason] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        start(process, arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program started";
            continue;
        }
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2) << errors.toStdString();
        EXPECT_TRUE(errors.contains(reason)) << errors.toStdString();
        EXPECT_TRUE(errors.contains("Usage: zelmor ")) << errors.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QDir(documents()).exists());
        EXPECT_FALSE(QDir(temp.filePath("data")).exists());
    }
}

}  // namespace
