// zelmor-cli judge run as a separate process on logs made by the builder: the verdicts as a
// script reads them (--json), as a technician reads them (text), and what a criteria file that
// cannot be used gives.

#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

// Runs the judge command over logs and criteria files written to a temporary folder, then checks
// the exit status, the two output streams and the verdicts. The fixture's write() and criteria()
// create the inputs and return their paths, and poles() builds its set of logs through write().
// Parsed results are searched with checkOf(), which finds a check by its rule, so the order of the
// checks inside a log is not relied on. The order of the logs is: results are indexed as the files
// stood on the command line.
class CliJudge : public ::testing::Test {
protected:
    QString write(const std::string& name, const TestLogBuilder& log) {
        const QString path = _dir.filePath(QString::fromStdString(name));
        log.writeTo(path.toStdString());
        return path;
    }
    // The file name is fixed, so a second call in the same test replaces the first file. A run
    // that needs the earlier criteria must have finished before the next call.
    QString criteria(const std::string& json) {
        const QString path = _dir.filePath("criteria.json");
        std::ofstream(path.toStdString()) << json;
        return path;
    }
    // Three poles of a breaker: 100, 120 and 160 µΩ.
    QStringList poles() {
        QStringList files;
        int at = 0;
        // The order matters to the callers: the results at successive places are 100, 120 and 160
        // µΩ, and the lowest is the base for the imbalance.
        for (float microohms : {100.0f, 120.0f, 160.0f}) {
            ++at;
            files << write("P" + std::to_string(at) + ".LOG",
                           TestLogBuilder::microohmmeter()
                               .name("POLO " + std::to_string(at))
                               .microohmmeterEntry(0, microohms, 10000.0f));
        }
        return files;
    }

    QTemporaryDir _dir;
};

// The pointer leads into the log passed in, so that log must outlive it. A missing rule records a
// failure without ending the test and gives null, which is why the callers that keep the pointer
// assert it before use.
const Json* checkOf(const Json& log, const std::string& rule) {
    for (const Json& check : log["checks"]) {
        if (check["rule"] == rule)
            return &check;
    }
    ADD_FAILURE() << "no check " << rule << " in " << log.dump();
    return nullptr;
}

TEST_F(CliJudge, JudgesTheLogsTogetherAsOneJsonArray) {
    // No reading falls at 60 s. The straight line from 4 MΩ at 50 s to 6 MΩ at 70 s gives 5 MΩ
    // there, the value expected for ir1min.
    const QString motor = write("M.LOG", TestLogBuilder::megohmmeter()
                                             .name("MOTOR 1")
                                             .infoF32(30, 1.99f)
                                             .megohmmeterEntry(4e6f, 1e-6f, 1000.0f, 50)
                                             .megohmmeterEntry(6e6f, 1e-6f, 1000.0f, 70));
    const QStringList files = QStringList{motor} + poles();
    const CliRun run = runCli(QStringList{"judge", "--json"} + files);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const Json all = run.json();
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 4u);

    const Json& first = all[0];
    EXPECT_EQ(first["file"], motor.toStdString());
    EXPECT_EQ(first["name"], "MOTOR 1");
    EXPECT_EQ(first["kind"], "megohmmeter");
    EXPECT_EQ(first["verdict"], "fail");
    // The vectors are compared in order, so a field that is added, dropped or moved in the output
    // fails here.
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "name", "kind", "verdict", "checks"}));
    const Json* ir1min = checkOf(first, "ir1min");
    ASSERT_NE(ir1min, nullptr);
    // Value and limit are both 5 MΩ and the verdict is pass: the limit itself is still accepted.
    EXPECT_EQ(*ir1min, (Json{{"rule", "ir1min"},
                             {"value", 5e6},
                             {"limit", 5e6},
                             {"verdict", "pass"},
                             {"basis",
                              "IEEE 43-2013, tabela 3, bobinas randômicas: IR1min a "
                              "40,0 °C ≥ 5 MΩ; sem correção de temperatura: o ensaio "
                              "não registrou a temperatura do material"}}));
    // The index of 1.99 is just under 2.0. Rounding it to one decimal before comparing would turn
    // this fail into a pass.
    const Json* pi = checkOf(first, "pi");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ((*pi)["verdict"], "fail");
    EXPECT_EQ((*pi)["basis"], "IEEE 43-2013, classe B: IP ≥ 2,0");
    // The log sets nothing for this index, so the check stays in the list with a null value and
    // not with a zero.
    EXPECT_EQ((*checkOf(first, "dar"))["value"], nullptr);

    // The poles are compared with each other: 160 µΩ is 60 % above the lowest.
    EXPECT_EQ(all[1]["kind"], "microohmmeter");
    // The default criteria set no maximum resistance, so there is nothing to compare with; the
    // next test sets one and gets a pass and a fail.
    EXPECT_EQ((*checkOf(all[1], "resistance"))["verdict"], "notApplicable");
    // 120 µΩ is 20 % above the lowest pole, inside the limit of 50 %.
    EXPECT_EQ((*checkOf(all[2], "poleImbalance"))["verdict"], "pass");
    const Json* imbalance = checkOf(all[3], "poleImbalance");
    ASSERT_NE(imbalance, nullptr);
    EXPECT_EQ((*imbalance)["verdict"], "attention");
    // The readings are stored as floats, so the percentage is compared with a small tolerance.
    EXPECT_NEAR((*imbalance)["value"].get<double>(), 60.0, 1e-3);
    EXPECT_EQ((*imbalance)["limit"], 50.0);
    EXPECT_EQ(all[3]["verdict"], "attention");
}

TEST_F(CliJudge, CriteriaFileChangesTheLimits) {
    const QStringList files = poles();
    // 0.00015 Ω is 150 µΩ, between the second and third poles. The imbalance limit of 70 % lets
    // the third pole's 60 % pass, so its overall fail comes from the resistance check.
    const QString file =
        criteria(R"({"lowResistance": {"maxOhms": 0.00015, "poleImbalancePercent": 70}})");
    const CliRun run = runCli(QStringList{"judge", "--json", "--criteria", file} + files);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json all = run.json();
    EXPECT_EQ((*checkOf(all[0], "resistance"))["verdict"], "pass");
    EXPECT_EQ((*checkOf(all[2], "resistance"))["verdict"], "fail");
    EXPECT_EQ((*checkOf(all[2], "resistance"))["limit"], 0.00015);
    EXPECT_EQ((*checkOf(all[2], "poleImbalance"))["verdict"], "pass");
    EXPECT_EQ(all[2]["verdict"], "fail");
}

TEST_F(CliJudge, TextShowsEachTestsVerdictAndItsChecksAligned) {
    const QString ground =
        write("G.LOG", TestLogBuilder::groundMeter().name("MALHA 1").testType(1).f32At(148, 30.0f));
    const CliRun run = runCli({"judge", ground});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = run.lines();
    // Five lines: the file, the test with its verdict, the column titles and two checks. The rule
    // column is padded to the longest name, so both checks start their value at the same place.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0], "== " + ground.toStdString() + " ==");
    EXPECT_EQ(lines[1], "MALHA 1: Reprovado");
    EXPECT_TRUE(lines[2].starts_with("  Regra             Valor")) << lines[2];
    EXPECT_TRUE(
        lines[3].starts_with("  groundResistance  30,000\u202FΩ  ≤ 25,000\u202FΩ  "
                             "Reprovado  NEC 250.53: eletrodo único ≤ 25 Ω"))
        << lines[3];
    EXPECT_TRUE(lines[4].starts_with("  calibration       --")) << lines[4];
}

// A criteria file is written by hand: each mistake is named by its key's path, with exit 1 and
// nothing judged; a command line that makes no sense is a usage error.
TEST_F(CliJudge, WrongCriteriaAreNamedByTheirPath) {
    // This log is good, so a failure in the loop comes from the criteria file.
    const QString log = write("1.LOG", TestLogBuilder::ttr());
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {R"({"turnsRatio": {"tolerance": 1}})", "turnsRatio.tolerance: unknown key"},
        {R"({"insulation": {"insulationClass": "C"}})",
         "insulation.insulationClass: unknown value \"C\""},
        {R"({"ground": {"maxOhms": "25"}})", "ground.maxOhms: expected a number, found string"},
        {R"({"ground": {"maxOhms": -25}})", "ground.maxOhms: must not be negative"},
        {R"({"ground": )", "not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const QString file = criteria(c.json);
        const CliRun run = runCli({"judge", "--criteria", file, log});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(
            run.errors.starts_with("zelmor-cli judge: " + file.toStdString() + ": " + c.message))
            << run.errors;
        // One newline means one line, even where the parser rejects the JSON.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    // An absent criteria file is a failure of the run, status 1; the command lines below it are
    // malformed and give 2.
    EXPECT_EQ(runCli({"judge", "--criteria", _dir.filePath("absent.json"), log}).exitCode, 1);
    EXPECT_EQ(runCli({"judge"}).exitCode, 2);
    EXPECT_EQ(runCli({"judge", "--verdict", log}).exitCode, 2);
    EXPECT_EQ(runCli({"judge", "--criteria"}).exitCode, 2);
}

}  // namespace
}  // namespace zelmor
