// zelmor-cli usb list, run as a separate process on a monitor library loaded as the program
// loads it.

#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "domain/enums/enum_table.h"

namespace zelmor {
namespace {

// Each case starts zelmor-cli through runUsbList() and checks its exit code, output lines and
// error text. The library is chosen by --library or ZELMOR_USB_MONITOR_LIB, and the TEST_MONITOR_
// variables set the texts it reports. A usable library gives two lines, the device list and then
// the events, which are printed even when the program cannot read them and exits with 1. A library
// that cannot be used leaves standard output empty and puts the reason on standard error.
struct CliRun {
    int exitCode = -1;
    QStringList lines;
    std::string errors;
};

// The inherited library variable is removed before env is applied, so a case sees it only when it
// sets it itself. The extra arguments follow "usb list".
CliRun runUsbList(const QStringList& extra, const std::map<QString, QString>& env) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZELMOR_USB_MONITOR_LIB"));
    for (const auto& [name, value] : env) {
        environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZELMOR_CLI_PATH), QStringList{"usb", "list"} + extra);
    EXPECT_TRUE(process.waitForFinished(30000));
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Dropping empty parts removes the piece after the last newline: "[]\n[]\n" gives two lines,
    // not three. Blank lines in the output therefore go unnoticed.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

const QString kLibrary = QStringLiteral(ZELMOR_TEST_MONITOR_LIB);
// The adjacent raw strings join into one line without a break; a newline inside would be split by
// runUsbList() and upset the count of two.
const QString kList =
    QStringLiteral(R"([{"comPort":"/dev/ttyACM0","hardwareId":"usb-1-2","vid":"0483",)"
                   R"("pid":"8314","driveLetter":"/media/tech/TALON15","status":"Discovered"}])");
const QString kEvents = QStringLiteral(
    R"([{"comPort":"/dev/ttyACM0","hardwareId":"usb-1-2","vid":"0483","pid":"8314","event":"CONNECTED"}])");

TEST(CliUsbList, PrintsTheLibrarysTwoTextsAsTheyCame) {
    // Found through the option, or through the environment as the program finds it.
    const std::vector<std::pair<QStringList, std::map<QString, QString>>> ways = {
        {{"--library", kLibrary}, {}},
        {{}, {{"ZELMOR_USB_MONITOR_LIB", kLibrary}}},
    };
    // Taken by value, because ways is const and env gets two more entries below.
    for (auto [arguments, env] : ways) {
        env["TEST_MONITOR_DEVICE_LIST"] = kList;
        env["TEST_MONITOR_EVENTS"] = kEvents;
        const CliRun run = runUsbList(arguments, env);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // Fatal, since the next checks index both lines.
        ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString();
        // Compared as text, not as parsed JSON, so reordered keys or changed spacing would fail.
        EXPECT_EQ(run.lines[0], kList);
        EXPECT_EQ(run.lines[1], kEvents);
    }
}

TEST(CliUsbList, NothingPluggedIsTwoEmptyArrays) {
    const CliRun run = runUsbList({"--library", kLibrary}, {});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The outer parentheses keep the preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(run.lines, (QStringList{"[]", "[]"}));
}

TEST(CliUsbList, TextsTheProgramCannotReadArePrintedAndNamed) {
    struct Case {
        QString list;
        QString events;
        std::string named;
    };
    // One text is bad in each case while the other is a valid "[]", so the error must name the
    // right one. "[{" is broken JSON; the second is well-formed but holds an event value the
    // program does not accept.
    const Case cases[] = {
        {"[{", "[]", "endpoint list"},
        {"[]", R"([{"comPort":"x","event":"plugged"}])", "events"},
    };
    for (const Case& c : cases) {
        const CliRun run =
            runUsbList({"--library", kLibrary},
                       {{"TEST_MONITOR_DEVICE_LIST", c.list}, {"TEST_MONITOR_EVENTS", c.events}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.lines, (QStringList{c.list, c.events}));
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    }
}

TEST(CliUsbList, LibraryThatCannotBeUsedExitsWithTheReason) {
    struct Case {
        QStringList arguments;
        std::map<QString, QString> env;
        std::string reasonPart;
    };
    // Three different failures: a missing file given by option, a missing file given by
    // environment, and a library that is found but lacks a needed export.
    const Case cases[] = {
        {{"--library", "/nonexistent/libKovuCommUsbLib.so"},
         {},
         "/nonexistent/libKovuCommUsbLib.so"},
        {{}, {{"ZELMOR_USB_MONITOR_LIB", "/nonexistent/libFromEnv.so"}}, "libFromEnv.so"},
        {{"--library", ZELMOR_TEST_MONITOR_LIB_WITHOUT_EXPORT}, {}, "close_com_port"},
    };
    for (const Case& c : cases) {
        const CliRun run = runUsbList(c.arguments, c.env);
        EXPECT_EQ(run.exitCode, 1);
        // Not even "[]" may appear, as that would read as nothing plugged in.
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_NE(run.errors.find(c.reasonPart), std::string::npos) << run.errors;
    }
}

// The loader's reason names the file as it was given, a FIFO is refused before the loader would
// block on it, and the missing exports are each named once.
TEST(CliUsbList, ReasonsNameTheLibraryAsGivenAndEachMissingExportOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string fifo = folder.filePath("libfifo.so").toStdString();
    // Nobody writes to this FIFO, so a plain open for reading would wait until runUsbList()
    // reached its 30 second limit.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The first name has no slash, so the loader searches its library folders instead of opening a
    // path. The text after the second colon is the loader's own wording.
    const struct {
        QString library;
        std::string reason;
    } cases[] = {
        {"libnonexistent.so",
         "Cannot load the USB monitor library libnonexistent.so: libnonexistent.so: cannot open "
         "shared object file: No such file or directory\n"},
        {QString::fromStdString(fifo),
         "Cannot load the USB monitor library " + fifo + ": not a regular file (a FIFO)\n"},
        {ZELMOR_TEST_MONITOR_LIB_WITHOUT_EXPORT,
         "The USB monitor library " + std::string(ZELMOR_TEST_MONITOR_LIB_WITHOUT_EXPORT) +
             " does not export close_com_port\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runUsbList({"--library", c.library}, {});
        EXPECT_EQ(run.exitCode, 1);
        // The whole error text is compared, so a repeated export name or an additional line fails,
        // which a substring search would let through.
        EXPECT_EQ(run.errors, "zelmor-cli usb list: " + c.reason);
    }
}

}  // namespace
}  // namespace zelmor
