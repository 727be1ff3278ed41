// zelmor-cli starts without the window libraries and hands chart and report to
// zelmor-cli-render; the two programs as files, and zelmor-cli without its drawing half.

#include <filesystem>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

// The shared libraries a program names as its own (readelf -d, NEEDED), as the loader reads them.
std::vector<std::string> neededLibraries(const QString& program) {
    QProcess readelf;
    readelf.start("readelf", {"-d", "-W", program});
    EXPECT_TRUE(readelf.waitForFinished(30000));
    EXPECT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
    std::vector<std::string> libraries;
    for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
        const qsizetype open = line.indexOf("Shared library: [");
        if (!line.contains("(NEEDED)") || open < 0)
            continue;
        const qsizetype from = open + qsizetype(std::string_view("Shared library: [").size());
        libraries.push_back(line.mid(from, line.indexOf(']', from) - from).toStdString());
    }
    return libraries;
}

bool namesAny(const std::vector<std::string>& libraries, const std::vector<std::string>& parts) {
    for (const std::string& library : libraries) {
        for (const std::string& part : parts) {
            if (library.find(part) != std::string::npos)
                return true;
        }
    }
    return false;
}

const std::vector<std::string> kWindowLibraries = {"Qt6Gui", "Qt6Widgets", "Qt6Charts",
                                                    "Qt6Svg", "Qt6OpenGL", "libGL", "libEGL",
                                                    "libxkbcommon", "fontconfig", "freetype"};

TEST(CliPrograms, OnlyTheDrawingHalfLoadsTheWindowLibraries) {
    const std::vector<std::string> lean = neededLibraries(ZELMOR_CLI_PATH);
    ASSERT_FALSE(lean.empty());
    EXPECT_FALSE(namesAny(lean, kWindowLibraries)) << testing::PrintToString(lean);
    EXPECT_TRUE(namesAny(lean, {"Qt6Core"})) << testing::PrintToString(lean);
    // The check sees those libraries where they are.
    const std::vector<std::string> drawing = neededLibraries(ZELMOR_CLI_RENDER_PATH);
    EXPECT_TRUE(namesAny(drawing, {"Qt6Widgets"})) << testing::PrintToString(drawing);
}

// A zelmor-cli copied away from its drawing half still serves every other command, still
// explains chart and report, and says what is missing when asked to draw.
TEST(CliPrograms, WithoutItsDrawingHalfOnlyDrawingFails) {
    const QTemporaryDir dir;
    const QString lonely = dir.filePath("zelmor-cli");
    ASSERT_TRUE(QFile::copy(ZELMOR_CLI_PATH, lonely));
    const QString log = dir.filePath("1.LOG");
    TestLogBuilder::megohmmeter()
        .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
        .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
        .writeTo(log.toStdString());

    const CliRun history = runProgram(lonely, {"history", "--json", log});
    EXPECT_EQ(history.exitCode, 0) << history.errors;
    EXPECT_EQ(history.json().size(), 1u);
    EXPECT_EQ(runProgram(lonely, {"chart", "--help"}).out, runCli({"chart", "--help"}).out);

    const std::string out = dir.filePath("out").toStdString();
    std::filesystem::create_directory(out);
    const std::vector<QStringList> drawing = {
        {"chart", "--series", "voltage", "--out", QString::fromStdString(out + "/c.png"), log},
        {"report", "--out", QString::fromStdString(out), log},
    };
    for (const QStringList& arguments : drawing) {
        SCOPED_TRACE(arguments.front().toStdString());
        const CliRun run = runProgram(lonely, arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::string prefix = "zelmor-cli " + arguments.front().toStdString() +
                                   ": cannot draw: zelmor-cli-render, which draws charts and "
                                   "reports, is missing (looked for " +
                                   dir.filePath("zelmor-cli-render").toStdString();
        EXPECT_TRUE(run.errors.starts_with(prefix)) << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

}  // namespace
}  // namespace zelmor
