// zelmor-cli history run as a separate process on folders of logs made by the builder: assets
// grouped across folders, tests in date order with their changes and alerts in the JSON a
// script reads, the text a technician reads, and the exit codes.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

std::int64_t utcSeconds(int year) {
    return QDateTime(QDate(year, 6, 1), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

class CliHistory : public ::testing::Test {
protected:
    QString write(const QString& name, const TestLogBuilder& log) {
        const QString path = _dir.filePath(name);
        log.writeTo(path.toStdString());
        return path;
    }
    QTemporaryDir _dir;
};

TEST_F(CliHistory, GroupsTheFolderByAssetAndGivesChangesAndAlerts) {
    // A breaker read three years, in two folders, under other file names and names' cases.
    const auto breaker = [](const char* name, int year, float microohms) {
        return TestLogBuilder::microohmmeter()
            .name(name)
            .createdAt(utcSeconds(year))
            .nextCalibrationAt(utcSeconds(2020) * 1000)
            .microohmmeterEntry(0, microohms, 10000.0f);
    };
    const QString first = write("2019/B.LOG", breaker("DJ-52 ", 2019, 100.0f));
    const QString second = write("2021/A.LOG", breaker("dj-52", 2021, 160.0f));
    const QString middle = write("2021/old/C.LOG", breaker("DJ-52", 2020, 110.0f));
    write("2021/notes.txt", TestLogBuilder::microohmmeter());
    write("2021/lower.log", breaker("DJ-52", 2022, 1.0f));  // not an instrument's name
    write("T.LOG", TestLogBuilder::ttr().name("DJ-52").createdAt(utcSeconds(2018)));

    const CliRun run = runCli({"history", "--json", _dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json all = run.json();
    ASSERT_EQ(all.size(), 2u);
    // Sorted by kind, then name.
    EXPECT_EQ(all[0]["kind"], "microohmmeter");
    EXPECT_EQ(all[1]["kind"], "ttr");
    const Json& asset = all[0];
    EXPECT_EQ(asset["asset"], "dj-52");  // as the latest test wrote it
    std::vector<std::string> keys;
    for (const auto& [key, value] : asset.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"asset", "kind", "tests"}));
    const Json& tests = asset["tests"];
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0]["file"], first.toStdString());
    EXPECT_EQ(tests[1]["file"], middle.toStdString());
    EXPECT_EQ(tests[2]["file"], second.toStdString());
    keys.clear();
    for (const auto& [key, value] : tests[0].items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "createdAt", "figures", "change", "alerts",
                                              "calibrationValid"}));
    EXPECT_TRUE(tests[0]["change"]["resistance"].is_null());
    EXPECT_NEAR(tests[1]["change"]["resistance"].get<double>(), 0.1, 1e-6);
    EXPECT_NEAR(tests[2]["change"]["resistance"].get<double>(), 50.0 / 110.0, 1e-6);
    EXPECT_NEAR(tests[2]["figures"]["resistance"].get<double>(), 160e-6, 1e-12);
    EXPECT_EQ(tests[1]["alerts"], Json::array());
    EXPECT_EQ(tests[2]["alerts"], Json::array());
    EXPECT_EQ(tests[0]["calibrationValid"], true);
    EXPECT_EQ(tests[2]["calibrationValid"], false);

    // A criteria file's trend rules change the alerts.
    const QString criteria = _dir.filePath("criteria.json");
    std::ofstream(criteria.toStdString()) << R"({"trend": {"resistanceRisePercent": 40}})";
    const CliRun stricter =
        runCli({"history", "--json", "--criteria", criteria, first, middle, second});
    ASSERT_EQ(stricter.exitCode, 0) << stricter.errors;
    EXPECT_EQ(stricter.json()[0]["tests"][2]["alerts"], Json::array({"resistance"}));
}

TEST_F(CliHistory, TextShowsEachAssetsTable) {
    const auto motor = [](int year, float ohms) {
        return TestLogBuilder::megohmmeter()
            .name("MOTOR 7")
            .createdAt(utcSeconds(year))
            .nextCalibrationAt(0)
            .megohmmeterEntry(ohms, 1e-6f, 1000.0f, 60);
    };
    write("1.LOG", motor(2022, 800e6f));
    write("2.LOG", motor(2023, 300e6f));
    const CliRun run = runCli({"history", _dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = run.lines();
    ASSERT_GE(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0], "== MOTOR 7 (Megôhmetro) ==");
    EXPECT_NE(lines[1].find("Data"), std::string::npos);
    EXPECT_NE(lines[1].find("IR1min 40\u202F°C"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("300,00\u202FMΩ *"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("-62,5\u202F% (alerta)"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("Sem correção de temperatura"), std::string::npos);
}

TEST_F(CliHistory, ExitCodes) {
    const QString log = write("1.LOG", TestLogBuilder::groundMeter());
    const QString damaged = write("bad/2.LOG", TestLogBuilder::groundMeter().truncate(50));
    // A damaged log in a folder is named and left out; named itself, it cannot be read.
    const CliRun folder = runCli({"history", "--json", _dir.path()});
    EXPECT_EQ(folder.exitCode, 0);
    EXPECT_NE(folder.errors.find("2.LOG"), std::string::npos) << folder.errors;
    EXPECT_EQ(folder.json().size(), 1u);
    EXPECT_EQ(runCli({"history", damaged}).exitCode, 1);
    EXPECT_EQ(runCli({"history", _dir.filePath("absent")}).exitCode, 1);
    const QString criteria = _dir.filePath("c.json");
    std::ofstream(criteria.toStdString()) << R"({"trend": {"resistanceRisePercent": -1}})";
    const CliRun wrong = runCli({"history", "--criteria", criteria, log});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.errors.find("trend.resistanceRisePercent"), std::string::npos);
    EXPECT_EQ(runCli({"history"}).exitCode, 2);
    EXPECT_EQ(runCli({"history", "--all", log}).exitCode, 2);
    // An empty folder has no assets.
    QDir(_dir.path()).mkpath("empty");
    const CliRun empty = runCli({"history", "--json", _dir.filePath("empty")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.json(), Json::array());
}

// The folder walk: every path in one fixed order (a folder's logs at its name's place, as paths
// compare: "a/x" before "a-b", though '-' sorts before '/'), links to logs read as logs, and
// links to folders, FIFOs, dangling links and folders named like logs passed over without a
// word. The order shows in the damaged logs' lines.
TEST_F(CliHistory, WalksFoldersInPathOrderAndReadsOnlyLogFiles) {
    const auto damaged = TestLogBuilder::groundMeter().truncate(50);
    for (const char* name : {"in/a.d/z.LOG", "in/a.LOG", "in/a-b/y.LOG", "in/a/x.LOG"})
        write(name, damaged);
    const QString outside = write("out/linked.LOG", TestLogBuilder::groundMeter().name("LINKED"));
    write("out/folder/hidden.LOG", TestLogBuilder::groundMeter().name("HIDDEN"));
    const QString in = _dir.filePath("in");
    const std::filesystem::path root = in.toStdString();
    std::filesystem::create_symlink(outside.toStdString(), root / "link.LOG");
    std::filesystem::create_directory_symlink(_dir.filePath("out/folder").toStdString(),
                                              root / "folder");
    std::filesystem::create_symlink(root / "absent", root / "dangling.LOG");
    std::filesystem::create_directories(root / "D.LOG");
    ASSERT_EQ(::mkfifo((root / "fifo.LOG").c_str(), 0600), 0);

    for (const QString& given : {in, in + "/"}) {
        SCOPED_TRACE(given.toStdString());
        const CliRun run = runCli({"history", "--json", given});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        std::string expected;
        for (const char* name : {"a/x.LOG", "a-b/y.LOG", "a.LOG", "a.d/z.LOG"})
            expected += "zelmor-cli history: " + in.toStdString() + "/" + name + ": left out (";
        std::string found;
        for (std::size_t at = 0; (at = run.errors.find("zelmor-cli", at)) != std::string::npos;
             at = run.errors.find('\n', at)) {
            found += run.errors.substr(at, run.errors.find(" (", at) + 2 - at);
        }
        EXPECT_EQ(found, expected) << run.errors;
        const Json all = run.json();
        ASSERT_EQ(all.size(), 1u) << run.out;
        EXPECT_EQ(all[0]["asset"], "LINKED");
        EXPECT_EQ(all[0]["tests"][0]["file"], in.toStdString() + "/link.LOG");
    }
}

}  // namespace
}  // namespace zelmor
