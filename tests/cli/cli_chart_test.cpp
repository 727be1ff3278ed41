// zelmor-cli chart run as a separate process on logs made by the builder; the PNG it writes is
// read back and looked at.

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

// Runs zelmor-cli chart on logs from TestLogBuilder and judges the picture by its size and by
// whether a known colour occurs in it, so the tests do not depend on the exact drawing. The
// CliChart fixture holds the logs and the picture in one temporary folder. Most runs go through
// runCli without a display; the test of unusual file names and a full disk goes through the shell
// with runCliRaw and reads the outputs back with fileText.
bool contains(const QImage& image, QColor color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact, with no tolerance, so at least one pixel must have the pure
            // colour and not a blend with the background.
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

// The line and the columns of the program's look.
const QColor kLineRed(0x78, 0x17, 0x10);
// Differs from the red of the lines, so finding it shows that columns were drawn.
const QColor kColumnRed(0xA6, 0x20, 0x17);

// Keeps the logs and the picture of one test together, and removes them when the test ends.
class CliChart : public ::testing::Test {
protected:
    QString log(const std::string& name, const TestLogBuilder& builder) {
        const QString path = _dir.filePath(QString::fromStdString(name));
        builder.writeTo(path.toStdString());
        return path;
    }
    // Three samples at different times, so a series has several points to join with a line. The
    // test name is a parameter because the merged chart compares logs of different tests.
    QString megohmmeterLog(const std::string& file, const std::string& testName) {
        return log(file, TestLogBuilder::megohmmeter()
                             .name(testName)
                             .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
                             .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
                             .megohmmeterEntry(1234567.0f, 0.0002f, 1000.0f, 10));
    }
    // One fixed name for the runs of a test, so a test that draws several pictures has to remove
    // the earlier one first.
    QString outPath() const { return _dir.filePath("chart.png"); }

    QTemporaryDir _dir;
};

TEST_F(CliChart, DrawsEachSeriesOfALogAsAPngOfTheReportSize) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "ENSAIO 1");
    const QString microohmmeter = log("2.LOG", TestLogBuilder::microohmmeter()
                                                   .microohmmeterEntry(0, 0.0012f, 10.0f)
                                                   .microohmmeterEntry(5, 0.0013f, 10.0f));
    // The microohmmeter has two cases, since its logs have no voltage series; that request is
    // tested among the refusals below.
    const std::vector<std::pair<QString, QString>> cases = {{"voltage", megohmmeter},
                                                            {"resistance", megohmmeter},
                                                            {"current", megohmmeter},
                                                            {"resistance", microohmmeter},
                                                            {"current", microohmmeter}};
    for (const auto& [series, file] : cases) {
        SCOPED_TRACE(series.toStdString() + " " + file.toStdString());
        // Without this, a run that wrote nothing could pass on the picture of the case before.
        QFile::remove(outPath());
        const CliRun run = runCli({"chart", "--series", series, "--out", outPath(), file},
                                  /*withoutDisplay=*/true);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // Standard output holds the path and nothing else, so a script can use it directly.
        EXPECT_EQ(run.out, outPath().toStdString() + "\n");
        // Naming the format makes Qt read the file as PNG; any other content gives a null image.
        const QImage picture(outPath(), "PNG");
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(1024, 600));
        EXPECT_TRUE(contains(picture, kLineRed));
    }
}

TEST_F(CliChart, MergedComparesTheFinalResistancesOfSeveralMegohmmeterLogs) {
    const QString first = megohmmeterLog("1.LOG", "ENSAIO 1");
    const QString second = megohmmeterLog("2.LOG", "ENSAIO 2");
    // Options are given here as "--series=merged", while the other tests put the value in an
    // argument of its own; both forms have to work.
    const CliRun run = runCli({"chart", "--series=merged", "--out=" + outPath(), first, second},
                              /*withoutDisplay=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const QImage picture(outPath(), "PNG");
    // An unreadable picture has no size, so this check also stops the test when no PNG was
    // written.
    ASSERT_EQ(picture.size(), QSize(1024, 600));
    EXPECT_TRUE(contains(picture, kColumnRed));
}

TEST_F(CliChart, RefusesLogsItCannotDrawWithAReasonAndWritesNothing) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "ENSAIO 1");
    // A log of a known kind that holds no samples.
    const QString empty = log("2.LOG", TestLogBuilder::megohmmeter());
    const QString microohmmeter =
        log("3.LOG", TestLogBuilder::microohmmeter().microohmmeterEntry(0, 0.001f, 10.0f));
    const QString ttr = log("4.LOG", TestLogBuilder::ttr());
    const QString notALog = _dir.filePath("5.LOG");
    {
        // The file is closed at the end of this block, so its text is on disk before the command
        // reads it.
        QFile file(notALog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a test log");
    }
    struct Case {
        QStringList args;
        int exitCode;
        std::string reason;  // part of the one line on standard error
    };
    // Status 1 is for logs that cannot be read or drawn as asked, 2 for a wrong command line, such
    // as an unknown series name or two logs for a series that takes one.
    const std::vector<Case> cases = {
        {{"--series", "voltage", microohmmeter}, 1, "a microohmmeter log has no voltage series"},
        {{"--series", "current", ttr}, 1, "a ttr log has no current series"},
        {{"--series", "resistance", empty}, 1, "the log has no samples"},
        {{"--series", "merged", megohmmeter, empty}, 1, "the log has no samples"},
        {{"--series", "merged", megohmmeter, microohmmeter}, 1, "merged takes megohmmeter logs"},
        {{"--series", "voltage", _dir.filePath("missing.LOG")}, 1, "missing.LOG"},
        {{"--series", "voltage", notALog}, 1, "5.LOG"},
        {{"--series", "power", megohmmeter}, 2, "voltage, resistance, current or merged"},
        {{"--series", "voltage", megohmmeter, megohmmeter}, 2, "use merged for several"},
        {{"--series", "voltage"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QStringList args = {"chart", "--out", outPath()};
        args += c.args;
        const CliRun run = runCli(args, /*withoutDisplay=*/true);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        // No case here may succeed, so the picture must be absent after each of them and nothing
        // has to be removed in between.
        EXPECT_FALSE(QFile::exists(outPath()));
    }

    // The log is good and the folder is missing. The chart command does not create it, unlike box
    // put, which makes the folder of a new box.
    const CliRun unwritable = runCli({"chart", "--series", "voltage", "--out",
                                      _dir.filePath("no/such/folder/c.png"), megohmmeter},
                                     /*withoutDisplay=*/true);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.errors.find("cannot write"), std::string::npos) << unwritable.errors;
}

// Runs zelmor-cli through the shell, so that a file name can hold bytes that are not UTF-8
// (QProcess passes its arguments as UTF-8 texts). Returns the exit status; the outputs go to
// files.
int runCliRaw(const std::string& arguments, const std::string& out, const std::string& errors) {
    // The program and the output files are put in single quotes here, while the arguments go in as
    // they are, so the caller has to quote its own paths. A path with a single quote in it would
    // break the command.
    const std::string command = std::string("'") + ZELMOR_CLI_PATH + "' " + arguments + " >'" +
                                out + "' 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. The code is taken from it when the
    // process exited normally; otherwise the result is -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty text.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture is written under the exact bytes of the name given, with nothing from Qt on standard
// error; a disk without room is a one-line failure that says so and leaves no file.
TEST_F(CliChart, WritesUnderTheNameGivenQuietlyAndSaysWhyItCannot) {
    const std::string megohmmeter = megohmmeterLog("1.LOG", "ENSAIO 1").toStdString();
    const std::string folder = _dir.path().toStdString();
    // The literal is split because a hex escape takes as many hex digits as follow: in one piece,
    // the "f" of "fico" would become part of the escape.
    const std::string name = folder + "/gr\xE1" "fico.png";  // Latin-1 "gráfico"
    const std::string out = folder + "/out.txt";
    const std::string errors = folder + "/errors.txt";
    ASSERT_EQ(runCliRaw("chart --series voltage --out '" + name + "' '" + megohmmeter + "'", out,
                        errors),
              0)
        << fileText(errors);
    EXPECT_EQ(fileText(errors), "");
    // The name is printed back byte for byte, not changed into UTF-8.
    EXPECT_EQ(fileText(out), name + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    std::filesystem::remove(name);  // QTemporaryDir cannot name it to remove it

    // The checks above have already run at this point; skipping leaves out the full disk part
    // alone.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a full tmpfs needs root";
    }
    const std::string mount = folder + "/full";
    std::filesystem::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    {
        std::ofstream filler(mount + "/filler", std::ios::binary);
        // 64 blocks of 4096 bytes are 256 KiB, four times what the tmpfs holds, so a write fails
        // before the loop is through. The writing is done in the loop's condition, hence the empty
        // body.
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    const int status = runCliRaw(
        "chart --series voltage --out '" + mount + "/c.png' '" + megohmmeter + "'", out, errors);
    // Listed before the unmount, because the content of the tmpfs cannot be reached by this path
    // afterwards. The checks come after it, so the mount is gone whatever they find.
    const std::vector<std::filesystem::directory_entry> left = {
        std::filesystem::directory_iterator(mount),
                                           std::filesystem::directory_iterator()};
    ::umount2(mount.c_str(), MNT_DETACH);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileText(errors),
              "zelmor-cli chart: cannot write " + mount + "/c.png: No space left on device\n");
    EXPECT_EQ(left.size(), 1u) << "only the filler stays";
}

}  // namespace
}  // namespace zelmor
