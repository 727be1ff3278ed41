// zelmor-cli export-xlsx run as a separate process on logs made by the builder; the workbook it
// writes is read back with openpyxl.

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "domain/format/date_time_extension.h"
#include "export/xlsx_dump.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using xlsxdump::folderEntries;
using xlsxdump::number;
using xlsxdump::text;

// Runs zelmor-cli export-xlsx on logs from TestLogBuilder and reads the resulting workbook back
// through the xlsxdump helpers. The CliExportXlsx fixture keeps logs and workbooks in separate
// folders, so a listing of the output folder shows exactly what a run left there. Successful
// exports are checked for name, sheets and cells, failed ones for their exit status, their message
// and an empty folder. The last test asks the dynamic linker when the spreadsheet library is
// loaded.
bool isOneLine(const std::string& text) {
    // The first newline must be the last character. The check for an empty text has to come first:
    // size() - 1 would wrap round to npos there, which is also what find returns, and the empty
    // text would pass as a line.
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// The output folder starts empty and no log is ever written to it.
class CliExportXlsx : public ::testing::Test {
protected:
    QString log(const std::string& name, const TestLogBuilder& builder) {
        const fs::path path = logs() / name;
        builder.writeTo(path);
        return QString::fromStdString(path.string());
    }
    fs::path logs() const { return _logs.path().toStdString(); }
    fs::path out() const { return _out.path().toStdString(); }
    QString outArg() const { return _out.path(); }

    QTemporaryDir _logs;
    QTemporaryDir _out;
};

TEST_F(CliExportXlsx, WritesOneWorkbookNamedAfterNowAndPrintsItsPath) {
    // Three samples here and two in the second log: the different counts show where one test ends
    // and the next begins in the sheet.
    const QString first = log("1.LOG", TestLogBuilder::megohmmeter()
                                           .name("ENSAIO 1")
                                           .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
                                           .megohmmeterEntry(2000.0f, 0.001f, 500.0f, 1)
                                           .megohmmeterEntry(3000.0f, 0.001f, 500.0f, 2));
    const QString second = log("2.LOG", TestLogBuilder::megohmmeter()
                                            .name("ENSAIO 2")
                                            .megohmmeterEntry(4000.0f, 0.001f, 500.0f, 0)
                                            .megohmmeterEntry(5000.0f, 0.001f, 500.0f, 1));

    // The file name holds the time of the export, which the test cannot know exactly, so it is
    // bracketed by the clock before and after the run.
    const QDateTime before = QDateTime::currentDateTime();
    const CliRun run = runCli({"export-xlsx", "--out", outArg(), first, second});
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.errors.empty()) << run.errors;
    ASSERT_TRUE(isOneLine(run.out)) << run.out;

    // Cuts off the newline, which isOneLine has just shown to be the last character.
    const fs::path written = run.out.substr(0, run.out.size() - 1);
    EXPECT_EQ(written.parent_path(), out());
    std::vector<std::string> possibleNames;
    // Starts at the whole second. With a run from 10:00:00.900 to 10:00:01.100, steps from .900
    // would go on to 10:00:01.900, past the end, and miss the name for second 01; from .000 they
    // give both 00 and 01.
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
        possibleNames.push_back("export_" + DateTimeExtension::getDateIdentifier(t) + ".xlsx");
    }
    EXPECT_NE(std::find(possibleNames.begin(), possibleNames.end(), written.filename().string()),
              possibleNames.end())
        << written;
    // The workbook is the one entry in the folder, so no temporary file stays beside it.
    EXPECT_EQ(folderEntries(out()), std::vector<std::string>{written.filename().string()});

    const std::vector<xlsxdump::Sheet> sheets = xlsxdump::readWorkbook(written);
    ASSERT_EQ(sheets.size(), 2u);
    // The verdicts follow the tests, judged by the default criteria: a check per rule.
    EXPECT_EQ(sheets[1].name, "Parecer");
    // A heading row and four checks for each of the two tests: 1 + 2 * 4 = 9.
    EXPECT_EQ(sheets[1].rows.size(), 1u + 2u * 4u);
    const auto& rows = sheets[0].rows;
    // A heading row and the five samples, 3 + 2.
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::pair<std::string, double>> expected = {
        {"ENSAIO 1", 1}, {"ENSAIO 1", 2}, {"ENSAIO 1", 3}, {"ENSAIO 2", 1}, {"ENSAIO 2", 2}};
    // Row 0 is the heading, so sample i is in rows[i + 1]. The message says i + 2 because a
    // spreadsheet counts its rows from 1. The sample numbers start again at 1 with the second
    // test.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i + 1].at(0), text(expected[i].first)) << "row " << i + 2;
        EXPECT_EQ(rows[i + 1].at(1), number(expected[i].second)) << "row " << i + 2;
    }
    // The last sample was given as 5000 ohms.
    EXPECT_EQ(rows[5].at(4), number(5.0));  // kΩ
}

// Each failure: exit status 1, one line on standard error that says why, nothing on standard
// output and no file in the folder.
TEST_F(CliExportXlsx, FailuresExitWithOneAndAOneLineReason) {
    const QString megohmmeter = log("1.LOG", TestLogBuilder::megohmmeter().name("MEG"));
    const QString ttr = log("2.LOG", TestLogBuilder::ttr().name("TTR"));
    // Neither this log nor the folder below is created; both paths lie in folders that do exist.
    const QString missingLog = QString::fromStdString((logs() / "absent.LOG").string());
    const QString missingFolder = QString::fromStdString((out() / "absent").string());
    struct Case {
        const char* what;
        QStringList arguments;
        std::string reasonPart;
    };
    // Two of the cases put a good log before the bad one, so a failure at the second log must not
    // leave a workbook with the first.
    const std::vector<Case> cases = {
        {"different kinds",
         {"--out", outArg(), megohmmeter, ttr},
         "test 1 (MEG) is a megohmmeter test, test 2 (TTR) a ttr test"},
        {"an unreadable log",
         {"--out", outArg(), megohmmeter, missingLog},
         missingLog.toStdString()},
        {"a missing folder", {"--out", missingFolder, megohmmeter}, missingFolder.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(QStringList{"export-xlsx"} + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(isOneLine(run.errors)) << run.errors;
        // rfind from position 0 can match at the start alone, so this checks that the message
        // begins with the command's name.
        EXPECT_EQ(run.errors.rfind("zelmor-cli export-xlsx: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.reasonPart), std::string::npos) << run.errors;
        // In the case of the missing folder this also shows that the command did not create it, as
        // it would be listed here.
        EXPECT_TRUE(folderEntries(out()).empty());
    }
}

TEST_F(CliExportXlsx, UsageErrorsExitWithTwo) {
    const QString megohmmeter = log("1.LOG", TestLogBuilder::megohmmeter());
    // No arguments, no output folder, no log, "--out" without its value, and an option the command
    // does not know.
    const std::vector<QStringList> cases = {
        {"export-xlsx"},
        {"export-xlsx", megohmmeter},
        {"export-xlsx", "--out", outArg()},
        {"export-xlsx", "--out"},
        {"export-xlsx", "--out", outArg(), "--sheet", "x", megohmmeter},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.errors.empty());
    }
    EXPECT_TRUE(folderEntries(out()).empty());
}

// The spreadsheet library is opened by the export that needs it, not by every start: the
// dynamic linker's own account (LD_DEBUG=files) of what each run loaded and why.
TEST_F(CliExportXlsx, TheSpreadsheetLibraryIsLoadedOnlyToWriteASpreadsheet) {
    const QString megohmmeter =
        log("1.LOG", TestLogBuilder::megohmmeter().megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0));
    // Starts the process itself because LD_DEBUG has to be in its environment. The linker writes
    // its account to standard error, mixed with what the program prints there. The checks are
    // EXPECT ones, since GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value.
    const auto loaderAccount = [](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_DEBUG", "files");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZELMOR_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString();
        return process.readAllStandardError().toStdString();
    };
    // Ends before the version number, so the search does not depend on which version is installed.
    const std::string library = "file=libxlsxwriter.so.";

    // The show command reads the same log but writes no spreadsheet, so the library must not be
    // named at all.
    const std::string shown = loaderAccount({"show", megohmmeter});
    EXPECT_EQ(shown.find(library), std::string::npos) << shown;

    const std::string exported = loaderAccount({"export-xlsx", "--out", outArg(), megohmmeter});
    const std::size_t at = exported.find(library);
    ASSERT_NE(at, std::string::npos) << exported;
    // Takes the rest of the line from the match on, because the reason for loading follows the
    // file name.
    const std::string line = exported.substr(at, exported.find('\n', at) - at);
    // The linker writes "dynamically loaded by" for a library opened at run time and "needed by"
    // for one linked to the program, which would be loaded at every start.
    EXPECT_NE(line.find("dynamically loaded by"), std::string::npos) << line;
    // Shows that the export was really carried out with the library loaded this way.
    EXPECT_EQ(folderEntries(out()).size(), 1u);
}

}  // namespace
}  // namespace zelmor
