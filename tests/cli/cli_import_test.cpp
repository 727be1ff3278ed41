// zelmor-cli import: logs brought into the tests folder by the program's own download rules, run
// as the real binary over folders made here.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kOld = 1'765'000'000;  // 2025-12-06T05:46:40
constexpr std::int64_t kNew = 1'797'370'339;  // 2026-12-15T21:32:19

TestLogBuilder log(std::string_view serial, std::uint32_t index, std::int64_t createdAt) {
    return TestLogBuilder::megohmmeter()
        .serialNumber(serial)
        .index(index)
        .createdAt(createdAt)
        .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
        .totalEntries(1);
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CliImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        root = fs::path(_dir.path().toStdString());
        documents = root / "docs";
        tests = documents / "Zelmor" / "Tests";
    }

    CliRun import(QStringList paths, bool json = true) {
        QStringList arguments{"import", "--documents", QString::fromStdString(documents.string())};
        if (json)
            arguments << "--json";
        return runCli(arguments + paths);
    }
    static QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

    QTemporaryDir _dir;
    fs::path root;
    fs::path documents;
    fs::path tests;
};

// One run over a drive and loose files: every status, the folder and name rules, and nothing
// stored replaced.
TEST_F(CliImport, ImportsByTheProgramsRules) {
    const fs::path drive = root / "drive";
    log("ZL-1", 5, kOld).writeTo(drive / "5.LOG");
    log("ZL-1", 6, kNew).writeTo(drive / "sub" / "6.LOG");
    log("A/1", 1, kOld).writeTo(drive / "1.LOG");
    std::ofstream(drive / "notes.txt") << "not a log and not named like one";
    std::ofstream(root / "broken.LOG") << "not a test log";
    // Already in the tests folder: test 5, the same recording under another name, and another
    // recording of test 6 under its plain name.
    log("ZL-1", 5, kOld).writeTo(tests / "ZL-1" / "copia.LOG");
    log("ZL-1", 6, kOld).writeTo(tests / "ZL-1" / "6.LOG");
    const std::vector<std::uint8_t> old6 = bytesOf(tests / "ZL-1" / "6.LOG");

    const CliRun run = import({q(drive), q(root / "broken.LOG"), q(root / "missing.LOG")});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    ASSERT_EQ(run.lines().size(), 5u) << run.out;
    const auto line = [&](std::size_t at) { return run.json(at); };
    struct Expected {
        fs::path file;
        const char* status;
        Json path;
    };
    const std::vector<Expected> expected = {
        {drive / "1.LOG", "imported", (tests / "A-1~412f31" / "1.LOG").string()},
        {drive / "5.LOG", "present", (tests / "ZL-1" / "copia.LOG").string()},
        {drive / "sub" / "6.LOG", "imported", (tests / "ZL-1" / "6-20261215-213219.LOG").string()},
        {root / "broken.LOG", "refused", nullptr},
        {root / "missing.LOG", "refused", nullptr},
    };
    for (std::size_t at = 0; at < expected.size(); ++at) {
        SCOPED_TRACE(run.lines()[at]);
        EXPECT_EQ(line(at).at("file"), expected[at].file.string());
        EXPECT_EQ(line(at).at("status"), expected[at].status);
        EXPECT_EQ(line(at).at("path"), expected[at].path);
        EXPECT_EQ(line(at).at("reason").is_null(), expected[at].path != nullptr);
    }
    EXPECT_NE(line(3).at("reason").get<std::string>().find("not a test log"), std::string::npos);
    EXPECT_EQ(line(4).at("reason"), "no such file or folder");
    EXPECT_EQ(bytesOf(tests / "ZL-1" / "6.LOG"), old6);
    EXPECT_EQ(bytesOf(tests / "ZL-1" / "6-20261215-213219.LOG"), bytesOf(drive / "sub" / "6.LOG"));

    // The same drive again: every log is there now, nothing is written, and it exits 0.
    const CliRun again = import({q(drive)}, false);
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.lines(),
              (std::vector<std::string>{"present " + (drive / "1.LOG").string() + " -> " +
                                            (tests / "A-1~412f31" / "1.LOG").string(),
                                        "present " + (drive / "5.LOG").string() + " -> " +
                                            (tests / "ZL-1" / "copia.LOG").string(),
                                        "present " + (drive / "sub" / "6.LOG").string() + " -> " +
                                            (tests / "ZL-1" / "6-20261215-213219.LOG").string()}));
}

// Without --documents the tests folder is the program's: ZELMOR_DOCUMENTS_DIR. A folder made by
// earlier versions for a serial number that cannot be a folder name is still looked into, and
// the instrument whose own folder it is now never replaces a log there.
TEST_F(CliImport, UsesTheProgramsDocumentsFolderAndItsOlderFolders) {
    log("A/1", 3, kOld).writeTo(tests / "A-1" / "3.LOG");
    log("A/1", 3, kOld).writeTo(root / "3.LOG");
    log("A-1", 3, kOld).writeTo(root / "other" / "3.LOG");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELMOR_DOCUMENTS_DIR", q(documents));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZELMOR_CLI_PATH),
                  {"import", q(root / "3.LOG"), q(root / "other" / "3.LOG")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(),
              "present " + (root / "3.LOG").string() + " -> " + (tests / "A-1" / "3.LOG").string() +
                  "\nimported " + (root / "other" / "3.LOG").string() + " -> " +
                  (tests / "A-1" / "3-20251206-054640.LOG").string() + "\n");
}

TEST_F(CliImport, UsageErrorsAndAFolderWithoutLogs) {
    EXPECT_EQ(runCli({"import"}).exitCode, 2);
    EXPECT_EQ(runCli({"import", "--documents"}).exitCode, 2);
    EXPECT_EQ(runCli({"import", "--force", q(root)}).exitCode, 2);
    fs::create_directories(root / "empty");
    const CliRun run = import({q(root / "empty")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines().size(), 1u);
    EXPECT_EQ(run.json(0).at("status"), "refused");
    EXPECT_EQ(run.json(0).at("reason"), "no test log (*.LOG) in the folder");
    const CliRun help = runCli({"import", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: zelmor-cli import [--documents DIR] [--json] PATH..."))
        << help.out;
}

}  // namespace
}  // namespace zelmor
