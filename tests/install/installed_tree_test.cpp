// Installs the build into a temporary prefix with `cmake --install`, as the package does, and
// runs the installed programs from there: nothing in the installed tree may lean on the build
// folder. The desktop entry and the metainfo go through Debian's own validators.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/helpers/app_helper.h"
#include "domain/enums/enum_table.h"
#include "support/test_log_builder.h"
#include "zelmor_identity.h"

namespace zelmor {
namespace {

// One installation serves the whole suite: the fixture keeps the temporary prefix and any failure
// text in static members, and SetUp() stops a case before its body if the installation failed.
// Cases then reach files through path() and start programs through run(), which hands back the
// exit code and both output streams for the assertions. They move from the files' presence and
// content to the behaviour of the installed programs, and end with external validators.
const QString kAppId = QStringLiteral(ZELMOR_DESKTOP_ID);

// An exitCode of -1 means the program did not end normally, so a check for 0 cannot mistake a
// crash for success.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// Blocks until the program ends, for at most 60 seconds. The wait is checked with EXPECT because
// ASSERT returns without a value and so cannot be used in a function that returns one; the case is
// marked failed and goes on with whatever was collected.
ProgramRun run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    ProgramRun result;
    // After a crash exitCode() carries no meaning, so it is read only after a normal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

// A file that cannot be opened fails the case but still yields an empty string, so the caller's
// own checks run on "" afterwards.
std::string readText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// The value of `key` in the desktop entry's main group ("" when it has none).
QString desktopValue(const std::string& entry, const QString& key) {
    // MultilineOption lets ^ and $ match at each line instead of only at the ends of the text. The
    // ^ also keeps a search for "Exec" from matching a "TryExec=" line, and escaping keeps special
    // characters in the key literal. The first matching line wins: "Exec=zelmor" gives "zelmor",
    // whatever later groups hold.
    const QRegularExpression line(
        QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=(.*)$"),
        QRegularExpression::MultilineOption);
    return line.match(QString::fromStdString(entry)).captured(1);
}

class InstalledTree : public ::testing::Test {
protected:
    // One installation for every case: it copies a few hundred megabytes of programs.
    static void SetUpTestSuite() {
        // Held by pointer so that TearDownTestSuite() decides when the tree goes, rather than
        // static destruction after main().
        _prefix = new QTemporaryDir();
        const ProgramRun install = run(QStringLiteral(ZELMOR_CMAKE), {"--install", ZELMOR_BUILD_DIR,
                                                                      "--prefix", _prefix->path()});
        // The output is stored instead of asserted here, so that SetUp() can show cmake's own
        // messages in each case that it stops.
        _installFailure = install.exitCode == 0 ? "" : install.out + install.errors;
    }
    static void TearDownTestSuite() {
        // Destroying the QTemporaryDir also deletes the installed files from disk, so paths built
        // by path() are of no use after this.
        delete _prefix;
        _prefix = nullptr;
    }
    void SetUp() override { ASSERT_EQ(_installFailure, "") << "cmake --install failed"; }

    // Needs SetUpTestSuite() to have run, since it dereferences _prefix. The argument is relative
    // to the prefix: "bin/zelmor" becomes <prefix>/bin/zelmor.
    static QString path(const QString& relative) { return _prefix->filePath(relative); }

    // Static because GoogleTest builds a new fixture object for each case, while the installation
    // has to outlive them all.
    static inline QTemporaryDir* _prefix = nullptr;
    static inline std::string _installFailure;
};

TEST_F(InstalledTree, LaysOutProgramsLibrariesAndDesktopFiles) {
    const QStringList expected = {
        "bin/zelmor",
        "bin/zelmor-cli",
        "bin/zelmor-sim",
        "lib/zelmor/libKovuCommUsbLib.so",
        "lib/zelmor/libKovuCommUsbScripted.so",
        "lib/zelmor/zelmor-cli-render",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/man/man1/zelmor.1.gz",
        "share/man/man1/zelmor-cli.1.gz",
        "share/man/man1/zelmor-sim.1.gz",
    };
    // isFile() is false both for a missing path and for a directory of that name. EXPECT lets one
    // run list all the absent files.
    for (const QString& file : expected) {
        EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
    }
    // The programs find their libraries in lib/zelmor/ only; a copy beside them would hide a
    // lookup that fails in the package.
    EXPECT_FALSE(QFile::exists(path("bin/libKovuCommUsbLib.so")));
    EXPECT_FALSE(QFile::exists(path("bin/zelmor-cli-render")));

    // The menu starts the installed program and shows the installed icon.
    const std::string entry = readText(path("share/applications/" + kAppId + ".desktop"));
    // The whole Exec value is taken as a file name under bin/, so adding arguments or a field code
    // such as %F to the entry would make this check fail.
    EXPECT_TRUE(QFileInfo(path("bin/" + desktopValue(entry, "Exec"))).isExecutable());
    // Icon is a theme name, without folder or suffix; it has to equal the base name under which
    // the svg and png icons are installed.
    EXPECT_EQ(desktopValue(entry, "Icon"), kAppId);
    const std::string metainfo = readText(path("share/metainfo/" + kAppId + ".metainfo.xml"));
    // The launchable element ties the metainfo to the desktop entry by file name, so renaming one
    // without the other breaks the link.
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId.toStdString() +
                            ".desktop</launchable>"),
              std::string::npos);
}

// Installed, the programs are the release flavour (no "Versão de testes", no development mark in
// the title bar); from the build tree they stay the development one.
TEST_F(InstalledTree, InstalledProgramsAreTheReleaseFlavour) {
    // Only the folder's path is given to the helper, which is linked into this test; no installed
    // program is started here.
    EXPECT_EQ(AppHelper::flavorOfProgramFolder(path("bin").toStdString()),
              AppFlavorEnum::production);
    EXPECT_EQ(AppHelper::flavorOfProgramFolder(std::string(ZELMOR_BUILD_DIR) + "/bin"),
              AppFlavorEnum::dev);
}

TEST_F(InstalledTree, IconIsRenderedAtEverySize) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const QString file =
            path(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId + ".png");
        const QImage icon(file);
        // Fatal, because the size and pixel checks below mean nothing on a null image.
        ASSERT_FALSE(icon.isNull()) << file.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The brand red fills the middle; the corners stay clear.
        const QColor middle = icon.pixelColor(size / 2, size * 3 / 4);
        // The sample lies halfway across and three quarters down, for instance (8, 12) at size 16
        // and (256, 384) at size 512.
        EXPECT_EQ(middle.alpha(), 255);
        // A ratio instead of an exact colour tolerates small rendering differences between sizes:
        // red 200 passes with green 99 but not with green 100.
        EXPECT_GT(middle.red(), 2 * middle.green());
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
    }
}

TEST_F(InstalledTree, ProgramsTellTheirVersionAndHelp) {
    for (const QString program : {"zelmor", "zelmor-cli", "zelmor-sim"}) {
        SCOPED_TRACE(program.toStdString());
        const ProgramRun version = run(path("bin/" + program), {"--version"});
        EXPECT_EQ(version.exitCode, 0);
        // Equality covers the entire output, so an extra line or a missing final newline fails.
        EXPECT_EQ(version.out, program.toStdString() + " " ZELMOR_VERSION "\n");

        const ProgramRun help = run(path("bin/" + program), {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        // The space after the name matters: without it, "Usage: zelmor" would also accept the help
        // of zelmor-cli.
        EXPECT_TRUE(help.out.starts_with("Usage: " + program.toStdString() + " ")) << help.out;
        EXPECT_NE(help.out.find("\nOptions:\n"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\nExit status:\n"), std::string::npos) << help.out;
        // Help that was asked for belongs on standard output alone; even a stray warning on
        // standard error fails here.
        EXPECT_EQ(help.errors, "");
    }
}

TEST_F(InstalledTree, CliReadsALog) {
    const QTemporaryDir logs;
    const QString log = logs.filePath("1.LOG");
    TestLogBuilder::megohmmeter()
        .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
        .writeTo(log.toStdString());
    const ProgramRun inspect = run(path("bin/zelmor-cli"), {"inspect", log});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.errors;
    // The output is parsed as one JSON value, as a single log was given.
    const Json line = Json::parse(inspect.out);
    EXPECT_EQ(line.at("file"), log.toStdString());
    EXPECT_EQ(line.at("test").at("device").at("serialNumber"),
              std::string(TestLogBuilder::kDefaultSerialNumber));
}

// chart and report are drawn by the installed zelmor-cli-render, which zelmor-cli hands them to.
TEST_F(InstalledTree, CliDrawsThroughItsDrawingHalf) {
    const QTemporaryDir logs;
    const QString log = logs.filePath("1.LOG");
    TestLogBuilder::megohmmeter()
        .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
        .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
        .writeTo(log.toStdString());
    const QString picture = logs.filePath("chart.png");
    const ProgramRun chart = run(path("bin/zelmor-cli"),
                                 {"chart", "--series", "voltage", "--out", picture, log});
    ASSERT_EQ(chart.exitCode, 0) << chart.errors;
    // QImage is null for a missing file as well as for one it cannot decode, so this covers both.
    EXPECT_FALSE(QImage(picture).isNull());
}

TEST_F(InstalledTree, DesktopProgramStartsWithTheInstalledMonitorLibrary) {
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from the caller's shell must not pick the library or backend, or the lookup
    // inside the installed tree would go untested.
    environment.remove("ZELMOR_USB_MONITOR_LIB");
    environment.remove("ZELMOR_SERIAL_BACKEND");
    // Qt's offscreen platform needs no display; the folders set below keep the run away from the
    // user's own data and settings.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("ZELMOR_DOCUMENTS_DIR", home.filePath("Documents"));
    const ProgramRun start = run(path("bin/zelmor"), {"--exit-after-start"}, environment);
    EXPECT_EQ(start.exitCode, 0) << start.errors;
    const std::string library = path("lib/zelmor/libKovuCommUsbLib.so").toStdString();
    // The message must carry the full path under the prefix, which shows that the installed copy
    // was loaded and not the one in the build tree.
    EXPECT_NE(start.errors.find("USB link started with " + library), std::string::npos)
        << start.errors;
}

TEST_F(InstalledTree, DebianValidatorsAcceptTheDesktopEntryAndMetainfo) {
    struct Validator {
        QString program;
        QString package;
        QStringList arguments;
    };
    // --no-net keeps the result independent of network access.
    const std::vector<Validator> validators = {
        {"desktop-file-validate",
         "desktop-file-utils",
         {path("share/applications/" + kAppId + ".desktop")}},
        {"appstreamcli",
         "appstream",
         {"validate", "--no-net", path("share/metainfo/" + kAppId + ".metainfo.xml")}},
    };
    for (const Validator& validator : validators) {
        SCOPED_TRACE(validator.program.toStdString());
        const QString program = QStandardPaths::findExecutable(validator.program);
        // A missing validator is a failure, not a skip, and the message names the package to
        // install.
        ASSERT_FALSE(program.isEmpty())
            << validator.program.toStdString() << " is missing: "
            << "install " << validator.package.toStdString() << " (scripts/test does)";
        const ProgramRun check = run(program, validator.arguments);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.errors;
    }
}

}  // namespace
}  // namespace zelmor
