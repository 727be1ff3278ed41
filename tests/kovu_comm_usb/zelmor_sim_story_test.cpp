// What zelmor-sim leaves on its drive, read back with the program's own log reader: each kind's
// runs, assets tested again over the years with a few failing results, the calibration
// certificate of the logs against the status, and the same drive for the same seed.

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// The same moment as kStartTime below, in the form --start-time takes. Change both together, since
// log times are compared with kStartTime.
constexpr const char* kStart = "2026-12-15 10:00";
const QDateTime kStartTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// Writes a drive with zelmor-sim, which unplugs at once; returns its standard output.
std::string writeDrive(const QString& model, const fs::path& drive, const QStringList& extra) {
    QProcess sim;
    sim.start(QStringLiteral(ZELMOR_SIM_PATH),
              QStringList{"--model", model, "--serial", "ZS-2002", "--drive",
                          QString::fromStdString(drive.string()), "--unplug-after", "0.1"} +
                  extra);
    // EXPECT rather than ASSERT, which needs a function returning void; after a failure the caller
    // still goes on to read the drive.
    EXPECT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    return sim.readAllStandardOutput().toStdString();
}

// Every entry of the folder is loaded as a log, so the drive must hold nothing else.
std::vector<TestPtr> readDrive(const fs::path& drive) {
    std::vector<TestPtr> tests;
    for (const auto& entry : fs::directory_iterator(drive))
        tests.push_back(TestFileAdapter::loadFromFile(entry.path()));
    // directory_iterator gives no fixed order, and the tests rely on front() being the first test
    // recorded and back() the newest.
    std::sort(tests.begin(), tests.end(),
              [](const TestPtr& a, const TestPtr& b) { return a->index < b->index; });
    return tests;
}

std::string bytesOf(const fs::path& file) {
    // Binary mode keeps the bytes untranslated. A file that cannot be opened reads as an empty
    // string, so it differs from any log with content.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Here today is the date of kStartTime, not of the machine's clock.
bool today(const TestModel& test) {
    return test.createdAt->date() == kStartTime.date();
}

// Each asset's tests, in date order.
std::map<std::string, std::vector<TestPtr>> byAsset(const std::vector<TestPtr>& tests) {
    // Nothing is sorted here: push_back keeps the order of the input, so the date order comes from
    // readDrive's sort by index.
    std::map<std::string, std::vector<TestPtr>> assets;
    for (const TestPtr& test : tests)
        assets[test->name].push_back(test);
    return assets;
}

// The verdict rules the story is designed around.
constexpr double kMinimumAt40 = 100e6;  // Ω, IEEE 43 form-wound
constexpr double kMinimumPi = 2.0;
constexpr double kMaximumRatioDeviation = 0.5;  // %
// In ohms, while the logs hold earth resistances in thousands; checkEarth multiplies by 1000
// before comparing.
constexpr double kMaximumGround = 25.0;         // Ω

// Recomputes the derived figures of each timed run from its own samples, within 1 %, and counts
// the runs beyond each limit, so the story must hold failing results too.
void checkInsulation(const std::vector<TestPtr>& tests) {
    int timeRuns = 0, stepRuns = 0, lowResistance = 0, lowPi = 0, dar = 0;
    for (const TestPtr& test : tests) {
        SCOPED_TRACE(test->name + " #" + std::to_string(test->index));
        const auto& run = testAs<TestMegohmmeterModel>(*test);
        // Readings keyed by whole seconds, the time cut to an int; of two samples in the same
        // second the later one stays.
        std::map<int, double> resistance;
        for (const auto& sample : *run.data)
            resistance[int(sample.time)] = sample.resistance;
        if (run.type == TestTypeEnum::megohmmeterStepVoltage) {
            ++stepRuns;
            // Five equal steps: a step of 1000 V must go with a maximum of 5000 V, and 5 steps of
            // 60 s make the 300 s below.
            EXPECT_EQ(run.settings->stepVoltage * 5, run.settings->voltageMax);
            EXPECT_EQ(run.settings->stepTime, 60);
            EXPECT_EQ(run.duration, 300);
            EXPECT_NEAR(run.data->back().voltage, double(run.settings->voltageMax),
                        0.01 * run.settings->voltageMax);
            EXPECT_NEAR(run.data->front().voltage, run.settings->stepVoltage,
                        0.01 * run.settings->stepVoltage);
            continue;
        }
        // A failed ASSERT leaves this function only; the calling loop goes on to the next kind.
        ASSERT_EQ(run.type, TestTypeEnum::megohmmeterTime);
        ++timeRuns;
        EXPECT_EQ(run.duration, 600);
        ASSERT_EQ(run.data->back().time, 600);
        // operator[] would insert a zero for a time not in the map, and the ratios below would
        // then divide by it.
        ASSERT_TRUE(resistance.count(30) && resistance.count(60));
        // Ten minutes over one minute: 600 MΩ after 200 MΩ gives 3.0, accepted within 0.03.
        EXPECT_NEAR(run.polarizationIndex, resistance[600] / resistance[60],
                    0.01 * run.polarizationIndex);
        EXPECT_NEAR(run.dielectricAbsorptionRatio, resistance[60] / resistance[30],
                    0.01 * run.dielectricAbsorptionRatio);
        // The figure at 40 °C is the reading at 1 min halved for every 10 °C below 40 °C.
        const double to40 = std::pow(0.5, (40 - run.settings->materialTemperature) / 10);
        // At 30 °C the factor is 0.5, so 200 MΩ read at 1 min counts as 100 MΩ; above 40 °C the
        // factor exceeds 1.
        EXPECT_NEAR(run.insulationResistance40O, resistance[60] * to40,
                    0.01 * run.insulationResistance40O);
        // Each comparison adds 0 or 1. The limits are strict: exactly 100 MΩ is not counted as
        // low.
        lowResistance += run.insulationResistance40O < kMinimumAt40;
        lowPi += run.polarizationIndex < kMinimumPi;
        // Below 1 the resistance fell between 30 s and 60 s instead of rising.
        dar += run.dielectricAbsorptionRatio < 1.0;
    }
    EXPECT_GE(timeRuns, 20);
    EXPECT_GE(stepRuns, 2);
    EXPECT_GE(lowResistance, 2);
    EXPECT_GE(lowPi, 2);
    EXPECT_GE(dar, 1);

    // One motor whose insulation falls year by year.
    const auto motor = byAsset(tests).at("MOTOR 12");
    // motor is a copy, because the map it came from was a temporary; a reference into that map
    // would dangle by now.
    ASSERT_GE(motor.size(), 5u);
    for (std::size_t at = 1; at < motor.size(); ++at) {
        EXPECT_LT(testAs<TestMegohmmeterModel>(*motor[at]).insulationResistance40O,
                  testAs<TestMegohmmeterModel>(*motor[at - 1]).insulationResistance40O);
    }
}

void checkContacts(const std::vector<TestPtr>& tests) {
    // The three poles of a breaker, measured on one day, every campaign.
    const auto assets = byAsset(tests);
    // Checked with count first, so that a missing pole is reported by name rather than by an
    // exception from at().
    for (const char* pole : {"DJ-52 A", "DJ-52 B", "DJ-52 C"}) {
        ASSERT_TRUE(assets.count(pole)) << pole;
        EXPECT_EQ(assets.at(pole).size(), 5u) << pole;
    }
    // Position stands for campaign, as byAsset keeps the order of recording: entry 0 of one pole
    // belongs with entry 0 of another.
    for (std::size_t at = 0; at < 5; ++at) {
        EXPECT_EQ(assets.at("DJ-52 A")[at]->createdAt->date(),
                  assets.at("DJ-52 C")[at]->createdAt->date());
    }
    for (const TestPtr& test : tests) {
        const auto& run = testAs<TestMicroohmmeterModel>(*test);
        EXPECT_EQ(run.type, TestTypeEnum::microhmmeterResistive);
        // back() on an empty list is undefined, so an empty run has to stop the check here.
        ASSERT_FALSE(run.data->empty());
        EXPECT_GT(run.data->back().resistance, 5e-6);
        EXPECT_LT(run.data->back().resistance, 200e-6);
    }
}

void checkWindings(const std::vector<TestPtr>& tests) {
    for (const TestPtr& test : tests) {
        const auto& run = testAs<TestMilliohmmeterModel>(*test);
        // Strict floors, so a run left with zero resistance or current fails.
        EXPECT_GT(run.resistance, 0.001);
        EXPECT_GT(run.current, 0.5);
    }
}

void checkEarth(const std::vector<TestPtr>& tests) {
    int resistivity = 0, high = 0;
    for (const TestPtr& test : tests) {
        const auto& run = testAs<TestGroundMeterModel>(*test);
        // Example for the formula below: a distance of 10 and an average of 0.005 give 2π·10·0.005
        // ≈ 0.314, that is 314 in plain units.
        if (run.type == TestTypeEnum::groundMeterResistivity) {
            ++resistivity;
            // Wenner: ρ = 2π·a·R (both in thousands).
            EXPECT_NEAR(run.resistivity,
                        2 * std::numbers::pi * double(run.distance) * run.resistanceAverage,
                        0.01 * run.resistivity);
            continue;
        }
        ASSERT_EQ(run.type, TestTypeEnum::groundMeterResistance);
        // The stored average must be the plain mean of the five frequencies, to 1e-6 thousand
        // ohms, or 0.001 Ω.
        const double mean = (run.resistance270Hz + run.resistance570Hz + run.resistance870Hz +
                             run.resistance1170Hz + run.resistance1470Hz) /
                            5;
        EXPECT_NEAR(run.resistanceAverage, mean, 1e-6);
        // An average stored as 0.030 is 30 Ω and counts as high; exactly 25 Ω does not.
        high += run.resistanceAverage * 1000 > kMaximumGround;
    }
    EXPECT_GE(resistivity, 4);
    EXPECT_GE(high, 1);
}

void checkRatios(const std::vector<TestPtr>& tests) {
    std::set<std::pair<TestTypeEnum, bool>> kinds;
    int failing = 0;
    for (const TestPtr& test : tests) {
        const auto& run = testAs<TestTtrModel>(*test);
        // Type and phase count are kept as a pair, so the end can ask for potential transformers
        // of both sorts.
        kinds.insert({run.type, run.isSinglePhase()});
        // The casts keep the fraction. With 13800 over 115 the nominal ratio is 120, and a
        // measured 120.9 deviates by 0.75 %, which counts as failing.
        const double nominal =
            double(run.settings->primaryVoltage) / double(run.settings->secondaryVoltage);
        EXPECT_NEAR(run.deviationPhaseA, (run.turnsRatioA / nominal - 1) * 100, 1e-3);
        double worst = std::abs(run.deviationPhaseA);
        // A single-phase run is judged by phase A alone; otherwise the largest deviation of the
        // three decides, whatever its sign.
        if (!run.isSinglePhase()) {
            EXPECT_NEAR(run.deviationPhaseB, (run.turnsRatioB / nominal - 1) * 100, 1e-3);
            worst = std::max({worst, std::abs(run.deviationPhaseB), std::abs(run.deviationPhaseC)});
        }
        failing += worst > kMaximumRatioDeviation;
    }
    EXPECT_TRUE(kinds.count({TestTypeEnum::ttrVtPt, true}));
    EXPECT_TRUE(kinds.count({TestTypeEnum::ttrVtPt, false}));
    EXPECT_GE(failing, 1);
}

class ZelmorSimStory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    fs::path path(const std::string& name) const {
        return _dir.filePath(name.c_str()).toStdString();
    }

    // Each test gets its own fixture object and so its own folder, removed with its contents when
    // the test ends.
    QTemporaryDir _dir;
};

struct KindCase {
    const char* model;
    // Receives the tests in index order, as readDrive returns them.
    std::function<void(const std::vector<TestPtr>&)> check;
};

// Each check casts the logs to one model type, so a model listed here must be paired with the
// check for its kind.
const KindCase kKinds[] = {
    {"TALON15", checkInsulation}, {"MARLO10", checkContacts}, {"MARLO1", checkWindings},
    {"QUILL", checkEarth},        {"VENTO8000", checkRatios},
};

TEST_F(ZelmorSimStory, EachKindTellsYearsOfWorkOnNamedAssets) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.model);
        // One folder per model, since readDrive would otherwise mix the logs of several kinds.
        const fs::path drive = path(kind.model);
        writeDrive(kind.model, drive, {"--seed", "7", "--start-time", kStart});
        const std::vector<TestPtr> tests = readDrive(drive);
        // Fatal, because back() below needs a list that is not empty.
        ASSERT_GE(tests.size(), 15u);
        // The last index equals the count when numbering starts at 1 and leaves no gaps: 20 tests
        // end at 20.
        EXPECT_EQ(tests.back()->index, std::int64_t(tests.size()));

        // Numbered in the order they were recorded; the newest a quarter of an hour before the
        // start.
        for (std::size_t at = 1; at < tests.size(); ++at)
            EXPECT_LT(*tests[at - 1]->createdAt, *tests[at]->createdAt);
        // A start at 10:00 puts the newest test at 09:45.
        EXPECT_EQ(*tests.back()->createdAt, kStartTime.addSecs(-15 * 60));
        EXPECT_TRUE(today(*tests.back()));

        // Assets tested again in several years, a few of them today.
        int assetsWithHistory = 0;
        for (const auto& [name, runs] : byAsset(tests)) {
            EXPECT_EQ(name.find("ENSAIO"), std::string::npos);
            // A set, so several tests within one year count as one year of history.
            std::set<int> years;
            for (const TestPtr& run : runs)
                years.insert(run->createdAt->date().year());
            assetsWithHistory += years.size() >= 3;
        }
        EXPECT_GE(assetsWithHistory, 3);
        kind.check(tests);
    }
}

TEST_F(ZelmorSimStory, TheSameSeedGivesTheSameDriveAndEachRunNewTestsOfToday) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.model);
        // A std::string, so that the suffixes of the four drives can be appended with +.
        const std::string model = kind.model;
        writeDrive(kind.model, path(model + "-a"), {"--seed", "7", "--start-time", kStart});
        writeDrive(kind.model, path(model + "-b"), {"--seed", "7", "--start-time", kStart});
        // The next day, later in the day.
        writeDrive(kind.model, path(model + "-c"),
                   {"--seed", "7", "--start-time", "2026-12-16 14:30"});
        writeDrive(kind.model, path(model + "-d"), {"--seed", "8", "--start-time", kStart});

        const std::vector<TestPtr> first = readDrive(path(model + "-a"));
        const std::vector<TestPtr> later = readDrive(path(model + "-c"));
        // Fatal, as the loop reads both lists at the same position.
        ASSERT_EQ(first.size(), later.size());
        int differentSeed = 0;
        for (std::size_t at = 0; at < first.size(); ++at) {
            const std::string file = std::to_string(first[at]->index) + ".LOG";
            SCOPED_TRACE(file);
            EXPECT_EQ(bytesOf(path(model + "-a") / file), bytesOf(path(model + "-b") / file));
            differentSeed +=
                bytesOf(path(model + "-a") / file) != bytesOf(path(model + "-d") / file);
            // The split follows the date of the first drive: its tests of that day move with the
            // start time, from 10:00 to 14:30 a day later, while older ones stay byte for byte.
            if (today(*first[at])) {
                // Recorded anew: the same test, 28.5 hours later.
                EXPECT_EQ(later[at]->name, first[at]->name);
                EXPECT_EQ(*later[at]->createdAt, first[at]->createdAt->addSecs(28 * 3600 + 1800));
            } else {
                EXPECT_EQ(bytesOf(path(model + "-a") / file), bytesOf(path(model + "-c") / file));
            }
        }
        // Some logs may coincide under another seed, so more than half must differ: of 21, at
        // least 11.
        EXPECT_GT(differentSeed, int(first.size()) / 2);
    }
}

TEST_F(ZelmorSimStory, TestsBeyondTheStoryAreRoutineTestsOfItsAssets) {
    // No seed is given, so the checks below hold to counts, names and ranges instead of exact
    // readings.
    writeDrive("MARLO200", path("drive"), {"--tests", "300", "--start-time", kStart});
    const std::vector<TestPtr> tests = readDrive(path("drive"));
    ASSERT_EQ(tests.size(), 300u);
    std::set<std::string> names;
    for (const TestPtr& test : tests)
        names.insert(test->name);
    // 300 tests on at most seven names: the extra ones must reuse assets instead of inventing new
    // ones.
    EXPECT_LE(names.size(), 7u);
    EXPECT_GE(tests.front()->createdAt->date().year(), 2022);
    EXPECT_EQ(testAs<TestMicroohmmeterModel>(*tests.back()).settings->current,
              MicroohmmeterCurrentOptionEnum::twoHundredAmpere);
}

}  // namespace
}  // namespace zelmor
