// An asset's history: which logs make one asset, their order, the change of each figure from
// the previous test and the alerts at their boundaries, the limits drawn beside them, and the
// calibration in force on the test's day. Logs are made by the builder and read by the program's
// own reader.

#include <fstream>
#include <string>
#include <vector>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "core/judgement/asset_history.h"
#include "core/judgement/calibration_validity.h"
#include "domain/format/formatting_locale.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

using Log = TestLogBuilder;

// Builds the log's bytes in memory and parses them, so no file is involved. A test that needs
// pathLocal or pathDevice sets it on the result itself.
TestPtr load(const Log& log) {
    return TestFileAdapter::loadFromBytes(log.build());
}

// Seconds since the epoch, which is what createdAt takes; nextCalibrationAt takes milliseconds, so
// the calibration test multiplies by 1000. The default of noon keeps the calendar day the same in
// any zone less than twelve hours from UTC.
std::int64_t utcSeconds(int year, int month, int day, int hour = 12) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// A megohmmeter run reading `ohms` from the minute on, with the index it reports.
Log insulation(float ohms, float pi = 0.0f) {
    // With pi left at 0 the history has no value for the index at all, not a zero. No temperature
    // is recorded, so ir1min40 equals `ohms` as measured.
    Log log = Log::megohmmeter();
    // The sample at 0 s reads half as much as those at 60 s and 90 s, so a figure taken from the
    // first sample instead of the minute would show as half the expected value.
    log.megohmmeterEntry(ohms / 2, 1e-6f, 1000.0f, 0)
        .megohmmeterEntry(ohms, 1e-6f, 1000.0f, 60)
        .megohmmeterEntry(ohms, 1e-6f, 1000.0f, 90)
        .infoF32(30, pi);
    return log;
}
// The first sample is twice the given value and the last is the value itself, so the expected
// resistance holds only if the last sample is used. The argument is in microohms while the
// history's figure is in ohms: micro(200.0f) gives 200e-6.
Log micro(float microohms) {
    return Log::microohmmeter()
        .microohmmeterEntry(0, microohms * 2, 10.0f)
        .microohmmeterEntry(1, microohms, 10.0f);
}
// An electrode run, with test type 1 and its resistance at offset 148. The resistivity run below
// has type 2 and its value at offset 152, so the two kinds of run fill different figures of one
// instrument.
Log ground(float ohms) {
    return Log::groundMeter().testType(1).f32At(148, ohms);
}
Log resistivity(float ohmMetres) {
    return Log::groundMeter().testType(2).f32At(152, ohmMetres);
}
// The three arguments are the ratio deviations of phases A, B and C in percent, stored as
// consecutive floats from offset 144.
Log ttr(float a, float b, float c) {
    return Log::ttr().infoU8(11, 1).f32At(144, a).f32At(148, b).f32At(152, c);
}

// Tests of one asset a year apart, in the order given.
std::vector<TestPtr> yearly(std::vector<Log> logs) {
    // The first log is dated 1 March 2018, the second 1 March 2019 and so on, so the order given
    // is also the order by time. A next calibration of 0 means the log has no date for it. The
    // logs come by value because dating them changes the builders.
    std::vector<TestPtr> tests;
    int year = 2018;
    for (Log& log : logs)
        tests.push_back(load(log.createdAt(utcSeconds(year++, 3, 1)).nextCalibrationAt(0)));
    return tests;
}

// A figure's position in `figures` is also its position in each test's `values` and `changes` and
// in the history's `limits`, so one lookup serves them all. An unknown name is recorded as a
// failure, but the calling test goes on with index 0.
std::size_t figureIndex(const AssetHistory& history, std::string_view name) {
    for (std::size_t f = 0; f < history.figures.size(); ++f) {
        if (history.figures[f].name == name)
            return f;
    }
    ADD_FAILURE() << "no figure " << name;
    return 0;
}

// Uses one scan for both ways of grouping: localLogsOf, which gives the files of one asset and
// drops copies and tests without a local path, and buildAll, which keeps every test it is handed.
TEST(AssetHistory, GroupsTheLocalScanByKindAndTrimmedNameWithoutCase) {
    struct Scanned {
        Log log;
        const char* name;
        std::uint32_t number;
        const char* path;  // empty: only on the instrument
    };
    // The first three names differ only in case and outer spaces and must form one asset. The
    // others each break one condition: a repeated recording, another kind, a longer name that
    // merely starts alike, and no local path.
    const std::vector<Scanned> scan = {
        {Log::megohmmeter(), "MOTOR 3", 1, "/t/a.LOG"},
        {Log::megohmmeter(), "Motor 3  ", 2, "/t/b.LOG"},
        {Log::megohmmeter(), "  motor 3", 3, "/t/c.LOG"},
        // The same recording copied under another name is one test.
        {Log::megohmmeter(), "MOTOR 3", 1, "/t/copy of a.LOG"},
        // Another kind with the same name is another asset.
        {Log::microohmmeter(), "MOTOR 3", 4, "/t/d.LOG"},
        {Log::megohmmeter(), "MOTOR 30", 5, "/t/e.LOG"},
        {Log::megohmmeter(), "MOTOR 3", 6, ""},
    };
    std::vector<TestPtr> heads;
    for (const Scanned& s : scan) {
        Log log = s.log;
        // The time goes back one day per number: number 1 falls on 9 January 2020 and number 3 on
        // 7 January. The copy gets the same number, time and name as the first log, and that makes
        // it the same recording.
        TestPtr test = load(
            log.name(s.name).index(s.number).createdAt(utcSeconds(2020, 1, 10) - s.number * 86400));
        // The reader had only bytes, so the path is set here. An empty one stands for a test that
        // lies only on the instrument, and localLogsOf must leave it out.
        test->pathLocal = s.path;
        heads.push_back(test);
    }
    using Paths = std::vector<std::filesystem::path>;
    // Oldest first: the higher numbers were recorded earlier here.
    EXPECT_EQ(AssetHistories::localLogsOf(heads, AssetKey::of(*heads[0])),
              (Paths{"/t/c.LOG", "/t/b.LOG", "/t/a.LOG"}));
    // heads[4] is the microohmmeter run; its name equals that of the first asset, so only the kind
    // keeps the two apart.
    EXPECT_EQ(AssetHistories::localLogsOf(heads, AssetKey::of(*heads[4])), (Paths{"/t/d.LOG"}));
    EXPECT_EQ(AssetKey::of(DeviceTypeEnum::megohmmeter, " Motor 3\t"),
              AssetKey::of(DeviceTypeEnum::megohmmeter, "MOTOR 3"));
    EXPECT_NE(AssetKey::of(DeviceTypeEnum::megohmmeter, "MOTOR 3"),
              AssetKey::of(DeviceTypeEnum::ttr, "MOTOR 3"));

    // Whole logs group the same way, assets by kind and name; the name is the latest's, trimmed.
    const std::vector<AssetHistory> all =
        AssetHistories::buildAll(heads, std::vector<std::string>(heads.size()), {});
    // Seven tests make three assets: MOTOR 3 and MOTOR 30 of the megohmmeter, and MOTOR 3 of the
    // microohmmeter.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].asset, "MOTOR 3");
    // The five are numbers 1, 2 and 3, the copy of 1, and number 6, which has no local path.
    // Unlike localLogsOf, buildAll neither removes copies nor asks for a path.
    EXPECT_EQ(all[0].tests.size(), 5u);  // whole logs given twice are the caller's choice
    EXPECT_EQ(all[1].asset, "MOTOR 30");
    EXPECT_EQ(all[2].kind, DeviceTypeEnum::microohmmeter);
}

// Tests are handed over out of order with a file name each. Sorting must move the names along with
// the tests, and the changes must be worked out after the sort.
TEST(AssetHistory, OrdersByRecordingTime) {
    std::vector<TestPtr> tests;
    std::vector<std::string> files;
    for (int year : {2021, 2019, 2020}) {
        // The readings are 100, 101 and 102 microohms for 2019, 2020 and 2021. The last change is
        // therefore (102 - 101) / 101 = 1/101; in the order given, 2020 would have been compared
        // with 2019 in last place and given 1/100.
        Log log = micro(100.0f + static_cast<float>(year - 2019));
        tests.push_back(load(log.createdAt(utcSeconds(year, 6, 1))));
        files.push_back(std::to_string(year) + ".LOG");
    }
    const AssetHistory history = AssetHistories::build(tests, files, {});
    ASSERT_EQ(history.tests.size(), 3u);
    EXPECT_EQ(history.tests[0].file, "2019.LOG");
    EXPECT_EQ(history.tests[1].file, "2020.LOG");
    EXPECT_EQ(history.tests[2].file, "2021.LOG");
    EXPECT_FALSE(history.tests[0].changes[0].has_value());
    EXPECT_NEAR(*history.tests[2].changes[0], 1.0 / 101.0, 1e-6);
}

// Runs pairs of tests under the default criteria, most of them exactly at a limit or just past it.
// A value at the limit gives no alert; only one beyond it does.
TEST(AssetHistory, ChangesAndAlertsAtTheirBoundaries) {
    // `change` is a fraction of the earlier value, except for the deviations, where it is the
    // difference in percentage points. An empty one means that no change can be given, as after a
    // zero.
    struct Case {
        const char* what;
        Log before;
        Log after;
        const char* figure;
        std::optional<double> change;
        bool alert;
    };
    // For the deviations, 0.1 to 0.6 is 0.5 points and not a fivefold rise. Stored as floats, 0.6
    // - 0.1 lies about 2e-8 above 0.5 and must still count as at the limit. The index alerts on
    // crossing its minimum, not on the size of its fall: 2.0 to 1.99 alerts, while 1.9 to 1.5 does
    // not because it was below already.
    const std::vector<Case> cases = {
        {"insulation fell to half", insulation(100e6f), insulation(50e6f), "ir1min40", -0.5, false},
        {"insulation fell below half", insulation(100e6f), insulation(49e6f), "ir1min40", -0.51,
         true},
        {"insulation rose", insulation(100e6f), insulation(300e6f), "ir1min40", 2.0, false},
        {"resistance rose by half", micro(100.0f), micro(150.0f), "resistance", 0.5, false},
        {"resistance rose by more", micro(100.0f), micro(151.0f), "resistance", 0.51, true},
        {"resistance from zero", micro(0.0f), micro(151.0f), "resistance", std::nullopt, false},
        {"milliohms rose by more", Log::milliohmmeter().f32At(128, 10.0f),
         Log::milliohmmeter().f32At(128, 15.1f), "resistance", 0.51, true},
        {"electrode rose by half", ground(10.0f), ground(15.0f), "resistance", 0.5, false},
        {"electrode rose by more", ground(10.0f), ground(15.1f), "resistance", 0.51, true},
        {"resistivity doubled, no rule", resistivity(100.0f), resistivity(200.0f), "resistivity",
         1.0, false},
        {"deviation moved 0.5 points", ttr(0.1f, 0.0f, 0.0f), ttr(0.6f, 0.0f, 0.0f), "deviationA",
         0.5, false},
        {"deviation moved more", ttr(0.1f, 0.0f, 0.0f), ttr(0.61f, 0.0f, 0.0f), "deviationA", 0.51,
         true},
        {"deviation moved down across zero", ttr(0.0f, 0.3f, 0.0f), ttr(0.0f, -0.21f, 0.0f),
         "deviationB", -0.51, true},
        {"phase C moved 0.5 points down", ttr(0.0f, 0.0f, 0.2f), ttr(0.0f, 0.0f, -0.3f),
         "deviationC", -0.5, false},
        {"pi crossed below 2.0", insulation(100e6f, 2.0f), insulation(100e6f, 1.99f), "pi", -0.005,
         true},
        {"pi down to the limit", insulation(100e6f, 2.5f), insulation(100e6f, 2.0f), "pi", -0.2,
         false},
        {"pi already below", insulation(100e6f, 1.9f), insulation(100e6f, 1.5f), "pi", -0.4 / 1.9,
         false},
    };
    for (const Case& c : cases) {
        const AssetHistory history = AssetHistories::build(yearly({c.before, c.after}), {}, {});
        ASSERT_EQ(history.tests.size(), 2u) << c.what;
        const std::size_t f = figureIndex(history, c.figure);
        // The oldest test has nothing before it, so it can have neither a change nor an alert,
        // whatever its value.
        EXPECT_FALSE(history.tests[0].changes[f].has_value()) << c.what;
        EXPECT_TRUE(history.tests[0].alerts.empty()) << c.what;
        if (c.change) {
            ASSERT_TRUE(history.tests[1].changes[f].has_value()) << c.what;
            // The logs store floats while the expected changes are doubles, so 49e6 against 100e6
            // may be compared closely but values such as 15.1 only within a tolerance.
            EXPECT_NEAR(*history.tests[1].changes[f], *c.change, 1e-5) << c.what;
        } else {
            EXPECT_FALSE(history.tests[1].changes[f].has_value()) << c.what;
        }
        EXPECT_EQ(history.tests[1].hasAlert(c.figure), c.alert) << c.what;
        // Counting the alerts as well shows that the other figures of the same run stay quiet.
        EXPECT_EQ(history.tests[1].alerts.size(), c.alert ? 1u : 0u) << c.what;
    }
}

// Each trend limit is moved away from its default, and the pairs are chosen so that the default
// limits would give no alert: a rise of 21 % is beyond 20 % but not beyond 50 %.
TEST(AssetHistory, AlertRulesFollowTheCriteria) {
    JudgementCriteria criteria;
    criteria.trend.resistanceRisePercent = 20.0;
    criteria.trend.deviationShiftPoints = 0.1;
    criteria.trend.insulationDropRatio = 0.8;
    criteria.insulation.insulationClass = InsulationClassEnum::A;  // PI minimum 1.5
    // Only the latest test's alerts are returned; each list has two logs, so this is the result of
    // that one comparison.
    const auto alertsOf = [&](std::vector<Log> logs) {
        return AssetHistories::build(yearly(std::move(logs)), {}, criteria).tests.back().alerts;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(alertsOf({micro(100.0f), micro(121.0f)}), Names{"resistance"});
    // A shift of 0.11 points is beyond the limit of 0.1 set here. Only phase C moved, so only its
    // figure is named.
    EXPECT_EQ(alertsOf({ttr(0.0f, 0.0f, 0.0f), ttr(0.0f, 0.0f, 0.11f)}), Names{"deviationC"});
    // 79 MΩ is below 0.8 × 100 MΩ, and the index falls from 1.6 to 1.4, across class A's 1.5. Both
    // are reported, the insulation figure first.
    EXPECT_EQ(alertsOf({insulation(100e6f, 1.6f), insulation(79e6f, 1.4f)}),
              (Names{"ir1min40", "pi"}));
    // The same pair exactly at its limits, 80 MΩ and 1.5, gives nothing: both comparisons are
    // strict.
    EXPECT_EQ(alertsOf({insulation(100e6f, 1.6f), insulation(80e6f, 1.5f)}), Names{});
}

// A history with an alert says under its table the rule behind the mark, for each figure it
// shows, with the limits it was built with; one without says nothing of alerts.
TEST(AssetHistory, TheNoteStatesTheAlertRulesWithTheirLimits) {
    FormattingLocale::setCurrent("pt_BR");
    JudgementCriteria criteria;
    criteria.trend.resistanceRisePercent = 20.0;
    criteria.trend.deviationShiftPoints = 0.25;
    criteria.trend.insulationDropRatio = 0.8;
    // The same criteria build the history and so must appear in its note: the 20 %, 0,25 points
    // and 80 % expected below are the values set above, not the defaults.
    const auto noteOf = [&](std::vector<Log> logs) {
        return AssetHistories::tableNote(
            AssetHistories::build(yearly(std::move(logs)), {}, criteria));
    };
    // A rise of 21 % sets off the alert, but the text states the limit of 20 %. The expected
    // strings have a narrow no-break space (U+202F) between number and unit, so an ordinary space
    // there would not match.
    EXPECT_EQ(noteOf({micro(100.0f), micro(121.0f)}),
              "(alerta) Resistência mais de 20\u202F% acima do valor do ensaio anterior.");
    EXPECT_EQ(noteOf({ttr(0.0f, 0.0f, 0.0f), ttr(0.0f, 0.0f, 0.3f)}),
              "(alerta) Desvio da relação de uma fase com variação de mais de 0,25\u202Fp.p. "
              "sobre o ensaio anterior.");
    // These runs recorded no temperature: that note keeps its own line, above.
    EXPECT_EQ(noteOf({insulation(100e6f, 2.5f), insulation(70e6f, 2.5f)}),
              "* Sem correção de temperatura: o ensaio não registrou a temperatura do material.\n"
              "(alerta) IR1min a 40\u202F°C abaixo de 80\u202F% do valor do ensaio anterior; "
              "Índice de polarização (IP) abaixo do seu limite (2,00) depois de estar acima dele.");
    // No alert: no rule.
    EXPECT_EQ(noteOf({micro(100.0f), micro(110.0f)}), "");
}

TEST(AssetHistory, FiguresAreTheVerdictsAndStepOverTestsWithout) {
    FormattingLocale::setCurrent("pt_BR");
    // 100 MΩ at 20 °C is 25 MΩ at 40 °C; without a temperature it is taken as measured.
    Log warm = insulation(100e6f, 2.1f);
    // Gives the first run a material temperature of 20 °C. Resistance halves for each 10 °C, so
    // referring it to 40 °C halves it twice: 100 to 50 to 25 MΩ.
    warm.infoF32(14, 20.0f).infoU8(14, 1);
    const AssetHistory history =
        AssetHistories::build(yearly({warm, insulation(40e6f), insulation(10e6f, 1.8f)}), {}, {});
    const std::size_t ir = figureIndex(history, "ir1min40");
    const std::size_t pi = figureIndex(history, "pi");
    EXPECT_NEAR(*history.tests[0].values[ir], 25e6, 25.0);
    EXPECT_FALSE(history.tests[0].uncorrected);
    // Marked because 40 MΩ was taken as measured; the value is still compared with the corrected
    // 25 MΩ of the test before.
    EXPECT_TRUE(history.tests[1].uncorrected);
    // The second run was built with an index of 0, which must read as no value. Were it kept as a
    // number, the third test's change would be worked out from zero.
    EXPECT_FALSE(history.tests[1].values[pi].has_value());
    // The index of the third is compared with the first's, the last that has one.
    EXPECT_NEAR(*history.tests[2].changes[pi], (1.8 - 2.1) / 2.1, 1e-5);
    // 40 MΩ to 10 MΩ is a fall to a quarter; the index crossed below class B's 2.0.
    EXPECT_EQ(history.tests[2].alerts, (std::vector<std::string>{"ir1min40", "pi"}));
    // The limits are the verdicts': IEEE 43 random-wound 5 MΩ, class B index 2.0.
    ASSERT_TRUE(history.limits[ir] && history.limits[pi]);
    EXPECT_DOUBLE_EQ(history.limits[ir]->value, 5e6);
    EXPECT_DOUBLE_EQ(history.limits[pi]->value, 2.0);
    EXPECT_EQ(history.tests[0].judgement.verdict, VerdictEnum::pass);
    // 10 MΩ is above the 5 MΩ minimum, so it is the index, 1.8 against 2.0, that fails this test.
    // The first passes on both, with 25 MΩ and 2.1.
    EXPECT_EQ(history.tests[2].judgement.verdict, VerdictEnum::fail);
    EXPECT_EQ(history.figures[ir].valueText(history.tests[0].values[ir]), "25,000\u202FMΩ");
    // From the first test's 25 MΩ at 40 °C to 40 MΩ is a rise of 15/25, or 60 %. Against the
    // uncorrected 100 MΩ it would have been a fall.
    EXPECT_EQ(history.figures[ir].changeText(history.tests[1].changes[ir]), "+60,0\u202F%");
    EXPECT_EQ(history.figures[pi].changeText(std::nullopt), "--");

    // A NETA minimum is at 20 °C: drawn beside figures at 40 °C it is a quarter.
    JudgementCriteria neta;
    neta.insulation.standard = InsulationStandardEnum::neta;
    // The limit is referred to 40 °C like the figures it is drawn beside: 100 MΩ divided by 4
    // gives the 25 MΩ expected below.
    neta.insulation.ratedVoltageKv = 1.0;  // 100 MΩ at 20 °C
    const AssetHistory referred = AssetHistories::build(yearly({insulation(40e6f)}), {}, neta);
    EXPECT_DOUBLE_EQ(referred.limits[ir]->value, 25e6);

    const AssetHistory ratio = AssetHistories::build(yearly({ttr(0.1f, -0.2f, 0.3f)}), {}, {});
    // A deviation may go wrong in either direction, so its limit is a band to stay within, not a
    // minimum or a maximum.
    EXPECT_EQ(ratio.limits[0]->comparison, CheckResult::Comparison::within);
    // Changes of a deviation are written in percentage points with a sign; the same 0.6 for an
    // insulation figure would read as 60 %.
    EXPECT_EQ(ratio.figures[1].changeText(0.6), "+0,60\u202Fp.p.");
    const AssetHistory soil = AssetHistories::build(yearly({resistivity(152.0f)}), {}, {});
    // The ground meter has figures for resistance and resistivity, in that order. A history of
    // resistivity runs has values only for the second, so only index 1 is present.
    EXPECT_EQ(soil.figuresPresent(), std::vector<std::size_t>{1});
    // Resistivity describes the soil and has no limit to be judged by, so none may be drawn.
    EXPECT_FALSE(soil.limits[1].has_value());
    EXPECT_EQ(soil.figures[1].valueText(soil.tests[0].values[1]), "152,00\u202FΩ·m");
    FormattingLocale::setCurrent("en_US");
}

// The comparison is by calendar day, not by instant. The same answer must come from the history,
// from CalibrationValidity and from the JSON.
TEST(AssetHistory, CalibrationInForceThroughItsExpiryDay) {
    // Midnight at the start of 14 November 2024, in milliseconds. A test at 18:00 that day is
    // later than this instant and must still count as valid.
    const std::int64_t expiry = utcSeconds(2024, 11, 14, 0) * 1000;
    struct Case {
        const char* what;
        std::int64_t createdAt;
        std::int64_t nextCalibrationAt;
        std::optional<bool> valid;
    };
    // The hours are chosen near the ends of the days: 23:00 the day before and 01:00 the day after
    // are only a short way from the expiry day. A date of 0 gives neither true nor false.
    const std::vector<Case> cases = {
        {"the day before", utcSeconds(2024, 11, 13, 23), expiry, true},
        {"the expiry day itself", utcSeconds(2024, 11, 14, 18), expiry, true},
        {"the day after", utcSeconds(2024, 11, 15, 1), expiry, false},
        {"no date in the log", utcSeconds(2024, 11, 15), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        Log log = ground(5.0f);
        const TestPtr test =
            load(log.createdAt(c.createdAt).nextCalibrationAt(c.nextCalibrationAt));
        const AssetHistory history = AssetHistories::build({test}, {"x.LOG"}, {});
        EXPECT_EQ(history.tests[0].calibrationValid, c.valid) << c.what;
        EXPECT_EQ(CalibrationValidity::validOnTestDay(*test), c.valid) << c.what;
        const Json json = history.toJson()["tests"][0]["calibrationValid"];
        // An unknown state is written as null, so a reader of the JSON can tell it from an expired
        // calibration.
        EXPECT_EQ(json, c.valid ? Json(*c.valid) : Json(nullptr)) << c.what;
    }
}

TEST(CalibrationValidity, AnInstrumentIsFlaggedAMonthAhead) {
    FormattingLocale::setCurrent("pt_BR");
    // The day is fixed and passed in, so the results do not depend on when the test runs.
    const QDate today(2026, 3, 10);
    struct Case {
        const char* what;
        std::optional<QDate> expiry;
        std::string notice;  // empty: none
        std::string badge;
    };
    // The notice starts at 30 days and not at 31. One day takes the singular, the expiry day still
    // counts as valid and says today, and from the day after the notice gives the expiry date
    // while the badge leaves it out.
    const std::vector<Case> cases = {
        {"31 days left", today.addDays(31), "", ""},
        {"30 days left", today.addDays(30), "Certificado de calibração vence em 30 dias",
         "Calibração vence em 30 dias"},
        {"one day left", today.addDays(1), "Certificado de calibração vence em 1 dia",
         "Calibração vence em 1 dia"},
        {"the expiry day", today, "Certificado de calibração vence hoje", "Calibração vence hoje"},
        {"expired yesterday", today.addDays(-1),
         "Certificado de calibração vencido desde 09/03/2026", "Calibração vencida"},
        {"no date", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        DeviceModel device;
        device.calibration.emplace();
        // A missing date is given here as the epoch, not as an empty optional, because 0 is how a
        // log says that it has none. Taken as a real date it would show an instrument expired
        // since 1970.
        device.calibration->nextCalibrationAt =
            c.expiry ? std::optional<QDateTime>(QDateTime(*c.expiry, QTime(0, 0)))
                     : std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(0));
        const auto notice = CalibrationValidity::noticeFor(device, today);
        EXPECT_EQ(notice ? notice->text() : std::string(), c.notice) << c.what;
        EXPECT_EQ(notice ? notice->badgeText() : std::string(), c.badge) << c.what;
    }
    // An instrument with no calibration data at all must give no notice either.
    DeviceModel unknown;
    unknown.calibration.reset();
    EXPECT_FALSE(CalibrationValidity::noticeFor(unknown, today).has_value());
    FormattingLocale::setCurrent("en_US");
}

// Goes through real files, so it covers what building from memory does not: a log that cannot be
// read, the file paths, and the JSON.
TEST(AssetHistory, LoadsOnlyTheReadableLogsAndWritesJson) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    Log first = micro(100.0f);
    first.name("DISJ 52-1").createdAt(utcSeconds(2020, 1, 1)).writeTo(root / "a.LOG");
    Log second = micro(200.0f);
    second.name("disj 52-1 ").createdAt(utcSeconds(2021, 1, 1)).writeTo(root / "b.LOG");
    Log damaged = micro(100.0f);
    // Cut to 40 bytes, the log can no longer be read; load must leave it out and still return the
    // other two.
    damaged.truncate(40).writeTo(root / "c.LOG");

    const AssetHistory history =
        AssetHistories::load({root / "b.LOG", root / "c.LOG", root / "a.LOG"}, {});
    ASSERT_EQ(history.tests.size(), 2u);
    // The name is the later test's, with its own case and without the space at its end.
    EXPECT_EQ(history.asset, "disj 52-1");
    const Json json = history.toJson();
    EXPECT_EQ(json["kind"], "microohmmeter");
    EXPECT_EQ(json["tests"][0]["file"], (root / "a.LOG").string());
    EXPECT_TRUE(json["tests"][0]["change"]["resistance"].is_null());
    // The change is a fraction, so twice the resistance is 1.0, which is beyond the default limit
    // of one half.
    EXPECT_NEAR(json["tests"][1]["change"]["resistance"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(json["tests"][1]["alerts"], Json::array({"resistance"}));
    // The JSON carries the figure in ohms: 200 microohms are 200e-6.
    EXPECT_NEAR(json["tests"][1]["figures"]["resistance"].get<double>(), 200e-6, 1e-9);

    // One test: a single point, nothing to compare.
    const AssetHistory single = AssetHistories::load({root / "a.LOG"}, {});
    ASSERT_EQ(single.tests.size(), 1u);
    EXPECT_EQ(single.alertCount(), 0u);
    // No logs give an empty history, not an error.
    EXPECT_TRUE(AssetHistories::load({}, {}).tests.empty());
}

// A report's tests join their asset's local logs: one that is also kept locally (the same
// recording, whatever its file name) counts once, one still only on the instrument is added.
TEST(AssetHistory, LoadedTestsJoinTheLogsOfTheirRecordingOnce) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    // Two calls with the same arguments give the same name, number and time, and so the same
    // recording. The year serves as the number too, which keeps different runs apart.
    const auto run = [](float microohms, int year) {
        Log log = micro(microohms);
        log.name("DISJ 7").index(std::uint32_t(year)).createdAt(utcSeconds(year, 1, 1));
        return log;
    };
    run(100.0f, 2020).writeTo(root / "1.LOG");
    run(110.0f, 2021).writeTo(root / "2.LOG");
    TestPtr kept = load(run(110.0f, 2021));
    kept->pathDevice = "/media/MARLO/2.LOG";
    TestPtr onlyOnDevice = load(run(300.0f, 2022));
    onlyOnDevice->pathDevice = "/media/MARLO/3.LOG";

    // The loaded tests come latest first and with a null among them: the null is skipped and the
    // result is ordered by time.
    const AssetHistory history = AssetHistories::load({root / "1.LOG", root / "2.LOG"},
                                                      {onlyOnDevice, kept, nullptr}, {});
    ASSERT_EQ(history.tests.size(), 3u);
    EXPECT_EQ(history.tests[0].file, (root / "1.LOG").string());
    // The run found in both places keeps the path of its local log; the device path is used only
    // for the test that has no local one.
    EXPECT_EQ(history.tests[1].file, (root / "2.LOG").string());
    EXPECT_EQ(history.tests[2].file, "/media/MARLO/3.LOG");
    // 300 against 110 is a rise of about 173 %. Had the 2021 run been counted twice, there would
    // be four tests and this index would hold another one.
    EXPECT_EQ(history.tests[2].alerts, std::vector<std::string>{"resistance"});
}

TEST(AssetHistory, AsciiAndAccentedNamesFoldAlike) {
    // The hex escape ends at the T, which is not a hex digit; a name starting with A to F would be
    // taken into the escape. The accented pairs need folding beyond ASCII, and a name of only
    // spaces becomes an empty key.
    const std::vector<std::pair<std::string, std::string>> cases{
        {" Motor 3\t", "motor 3"},
        {"\x0bTR-01\r\n", "tr-01"},
        {"VÁLVULA 2 ", "válvula 2"},
        {" Ação\t", "ação"},
        {"   ", ""},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(AssetKey::of(DeviceTypeEnum::ttr, name).name, key) << name;
    }
}

// Reading a log for its history takes the head and the samples its figures come from; the
// history, verdicts and texts included, is the one the whole logs give: a minute that lies
// beyond the first read, a run shorter than a minute, no samples, a cut last sample.
TEST(AssetHistory, LogsReadForTheirHistoryGiveTheWholeLogsHistory) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    // The samples run from 0 to 89 s, ten to each second. The first at 60 s is number 600, with
    // 1e9 + 600 × 1e6 = 1.6e9 ohms, so a reading that stopped early would give a lower figure.
    Log slow = Log::megohmmeter().infoF32(30, 2.5f);
    // Ten samples a second: the minute is 600 samples (8 kB) in.
    for (int i = 0; i < 900; ++i)
        slow.megohmmeterEntry(1e9f + float(i) * 1e6f, 1e-6f, 1000.0f, std::uint16_t(i / 10));
    // Ends at 39 s, so there is no sample at the minute, and both ways of reading must treat that
    // alike.
    Log shortRun = Log::megohmmeter();
    for (std::uint16_t t = 0; t < 40; ++t)
        shortRun.megohmmeterEntry(5e8f, 1e-6f, 1000.0f, t);
    // Three bytes are less than a whole sample; the remainder must not be taken for a reading.
    Log cut = micro(120.0f);
    cut.append(std::vector<std::uint8_t>{1, 2, 3});
    // Each inner list is one asset of one kind. The second microohmmeter log has no samples, and
    // the ground meter's list mixes resistance and resistivity, so its figures skip tests in
    // between.
    const std::vector<std::vector<Log>> assets{
        {insulation(2e9f, 3.0f), slow, shortRun, insulation(0.5e9f, 1.2f)},
        {micro(100.0f), Log::microohmmeter(), cut, micro(300.0f)},
        {ttr(0.1f, 0.2f, 0.3f), ttr(0.9f, 0.2f, -0.4f)},
        {ground(3.0f), resistivity(150.0f), ground(9.0f)},
        {Log::milliohmmeter().f32At(128, 10.0f), Log::milliohmmeter().f32At(128, 20.0f)},
    };
    FormattingLocale::Scope locale(FormattingLocaleId::ptBR);
    for (std::size_t a = 0; a < assets.size(); ++a) {
        std::vector<std::filesystem::path> logs;
        for (std::size_t t = 0; t < assets[a].size(); ++t) {
            Log log = assets[a][t];
            // The shared name makes each list one asset, and the years follow the list, so the
            // paths are already in order of time.
            log.name("ATIVO").createdAt(utcSeconds(2018 + int(t), 3, 1));
            logs.push_back(root / (std::to_string(a) + "_" + std::to_string(t) + ".LOG"));
            log.writeTo(logs.back());
        }
        std::vector<std::string> files;
        std::vector<TestPtr> loaded;
        for (const auto& log : logs) {
            files.push_back(log.string());
            // The reference: the same files read in full by the ordinary reader, then built with
            // the same criteria.
            loaded.push_back(TestFileAdapter::loadFromFile(log));
        }
        const AssetHistory whole = AssetHistories::build(loaded, files, {});
        std::vector<std::string> failures;
        const std::vector<TestPtr> read = AssetHistories::readAllForHistory(logs, failures, 2);
        const AssetHistory part = AssetHistories::build(read, files, {});
        SCOPED_TRACE(std::string(enumName(whole.kind)));
        EXPECT_EQ(part.toJson(), whole.toJson());
        EXPECT_EQ(AssetHistories::tableRows(part), AssetHistories::tableRows(whole));
        // Leaving out the verdicts must not alter the JSON.
        const AssetHistory unjudged =
            AssetHistories::build(read, files, {}, AssetHistories::Verdicts::skip);
        EXPECT_EQ(unjudged.toJson(), whole.toJson());
        // Turned into rows as they are read, their tests freed at once: the same history,
        // whether the logs were named or listed by their folder (their length then learnt from
        // a short read, or asked when a log is longer than one read).
        for (const auto origin : {TestLogFile::Origin::named, TestLogFile::Origin::listed}) {
            // Origins go by position, one for each file.
            const std::vector<TestLogFile::Origin> origins(files.size(), origin);
            const std::vector<AssetHistory> fromRows = AssetHistories::buildAllFromRows(
                AssetHistories::readRowsForHistory(files, origins, {}, failures, 2), files, {});
            ASSERT_EQ(fromRows.size(), 1u);
            EXPECT_EQ(fromRows[0].toJson(), whole.toJson());
            EXPECT_EQ(fromRows[0].limits.size(), whole.limits.size());
            // Only the presence of each limit is compared here, position by position, after the
            // sizes have been found equal.
            for (std::size_t f = 0; f < whole.limits.size(); ++f)
                EXPECT_EQ(fromRows[0].limits[f].has_value(), whole.limits[f].has_value());
            EXPECT_EQ(AssetHistories::build(AssetHistories::readAllForHistory(
                                                files, origins, failures, 2),
                                            files, {})
                          .toJson(),
                      whole.toJson());
        }
    }
    // Several assets and kinds at once, with logs that cannot be read among them: grouped,
    // named and ordered as buildAll does with whole tests, under edited alert limits.
    {
        JudgementCriteria criteria;
        criteria.trend.resistanceRisePercent = 5.0;
        criteria.trend.insulationDropRatio = 0.9;
        // A directory is listed in no particular order, so the names are sorted. Sorting them
        // downwards puts later tests first, so the grouping has to order them by time itself.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end(), std::greater<>());
        files.push_back((root / "missing.LOG").string());
        std::vector<TestPtr> tests;
        std::vector<std::string> readable;
        // Whole tests are built only from the files that exist, while the rows are read from the
        // full list with the missing file at its end. Both must still give the same histories.
        for (const std::string& file : files) {
            if (std::filesystem::exists(file)) {
                tests.push_back(TestFileAdapter::loadFromFile(file));
                readable.push_back(file);
            }
        }
        std::string expected;
        for (const AssetHistory& history : AssetHistories::buildAll(
                 tests, readable, criteria, AssetHistories::Verdicts::skip))
            history.appendJson(expected);
        std::vector<std::string> failures;
        const std::vector<TestLogFile::Origin> listed(files.size(), TestLogFile::Origin::listed);
        auto rows = AssetHistories::readRowsForHistory(files, listed, criteria, failures, 2);
        // A log that cannot be read keeps its place as a null row with a message, so rows, files
        // and failures continue to match by position.
        EXPECT_EQ(rows.back(), nullptr);
        EXPECT_FALSE(failures.back().empty());
        std::string fromRows;
        AssetHistories::eachHistoryFromRows(
            std::move(rows), files, criteria,
            [&](AssetHistory&& history) { history.appendJson(fromRows); });
        // Comparing the joined text checks the order of the histories as well as the content of
        // each.
        EXPECT_EQ(fromRows, expected);
    }
    // A file that is not a log is named, and the others are read.
    std::ofstream(root / "notes.LOG") << "not a log";
    std::vector<std::string> failures;
    const auto read = AssetHistories::readAllForHistory(
        {root / "notes.LOG", root / "0_0.LOG", root / "missing.LOG"}, failures, 2);
    // One entry for each path, in the order given. An empty failure text means that the log was
    // read, so the good log between two bad ones shows that neither shifts the others.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], nullptr);
    EXPECT_NE(read[1], nullptr);
    EXPECT_EQ(read[2], nullptr);
    EXPECT_FALSE(failures[0].empty());
    EXPECT_TRUE(failures[1].empty());
    EXPECT_FALSE(failures[2].empty());
}

// Logs handed over while a walk still lists others: the rows, failures and order that one read
// of the whole list gives, whether the finder reads alone or with a helper; a reading given up
// midway ends without waiting for its logs.
TEST(AssetHistory, LogsReadWhileTheyAreFoundGiveTheRowsOfOneRead) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::vector<std::string> files;
    // Kinds repeat every three logs and names every seven, so the 150 logs spread over 21 assets,
    // and the logs of one asset lie 21 places apart in the list.
    for (int i = 0; i < 150; ++i) {
        const Log log = i % 3 == 0   ? Log::megohmmeter().megohmmeterEntry(1e9f, 1e-6f, 1000.0f, 60)
                        : i % 3 == 1 ? Log::ttr().f32At(144, 0.01f * float(i))
                                     : Log::groundMeter().testType(1).f32At(148, float(i));
        files.push_back((root / (std::to_string(i) + ".LOG")).string());
        Log(log).name("ATIVO " + std::to_string(i % 7)).index(std::uint32_t(i)).writeTo(files.back());
    }
    // The missing file goes to position 70, in the middle of the list, and the file that is not a
    // log goes last. With them there are 152 entries, two of which must fail in their places.
    files.insert(files.begin() + 70, (root / "missing.LOG").string());
    std::ofstream(root / "notes.LOG") << "not a log";
    files.push_back((root / "notes.LOG").string());
    using Origin = TestLogFile::Origin;
    std::vector<Origin> origins(files.size(), Origin::listed);
    // One log has the other origin, so the origins returned by finish can be checked for order
    // too.
    origins.front() = Origin::named;

    // Rows and logs come by value because eachHistoryFromRows takes them over; the caller's list
    // remains usable for the next comparison.
    const auto jsonOf = [](AssetHistories::HistoryRows rows, std::vector<std::string> logs) {
        std::string json;
        AssetHistories::eachHistoryFromRows(std::move(rows), std::move(logs), {},
                                            [&](AssetHistory&& h) { h.appendJson(json); });
        return json;
    };
    std::vector<std::string> failures;
    // The reference result, from one read of the complete list. It also fills `failures`, which
    // each incremental reading below must reproduce entry by entry.
    const std::string expected =
        jsonOf(AssetHistories::readRowsForHistory(files, origins, {}, failures, 1), files);
    for (unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(threads);
        AssetHistories::HistoryRowReading reading({}, threads);
        for (std::size_t i = 0; i < files.size(); ++i)
            reading.add(files[i], origins[i]);
        // finish is called once all logs are added and returns the logs, origins, rows and
        // failures together, in the order of adding, whichever thread read them.
        AssetHistories::HistoryRowReading::Read read = reading.finish();
        EXPECT_EQ(read.logs, files);
        EXPECT_EQ(read.origins, origins);
        EXPECT_EQ(read.failures, failures);
        EXPECT_EQ(read.rows[70], nullptr);
        EXPECT_EQ(read.rows.back(), nullptr);
        // The rows are moved away here, so the checks that look at them must come before this
        // line.
        EXPECT_EQ(jsonOf(std::move(read.rows), read.logs), expected);
    }
    // Given up with logs still to read, and with none added at all.
    {
        // Goes out of scope without finish. Its destructor has to end the reading while logs may
        // still be waiting or being read.
        AssetHistories::HistoryRowReading reading({}, 2);
        for (const std::string& file : files)
            reading.add(file, Origin::listed);
    }
    { AssetHistories::HistoryRowReading reading({}, 2); }
    // Finishing without a single log must return an empty result and not wait for one.
    AssetHistories::HistoryRowReading none({}, 2);
    EXPECT_TRUE(none.finish().logs.empty());
}

TEST(AssetHistory, TrendCriteriaInTheCriteriaFile) {
    // Only two of the three trend limits are given; the one left out must keep its default, the
    // 0.5 checked below.
    const JudgementCriteria read = JudgementCriteria::fromJson(
        Json::parse(R"({"trend": {"resistanceRisePercent": 20, "deviationShiftPoints": 0.2}})"));
    EXPECT_EQ(read.trend.resistanceRisePercent, 20.0);
    EXPECT_EQ(read.trend.deviationShiftPoints, 0.2);
    EXPECT_EQ(read.trend.insulationDropRatio, 0.5);
    // Writing the criteria out and reading them back must lose nothing, the default that the file
    // did not mention included.
    EXPECT_EQ(JudgementCriteria::fromJson(read.toJson()), read);
    // A negative ratio, an unknown key and a number written as text. Each must throw rather than
    // leave a default silently in force.
    for (const char* bad :
         {R"({"trend": {"insulationDropRatio": -1}})", R"({"trend": {"speed": 1}})",
          R"({"trend": {"deviationShiftPoints": "1"}})"}) {
        EXPECT_THROW(JudgementCriteria::fromJson(Json::parse(bad)), FormatError) << bad;
    }
}

}  // namespace
}  // namespace zelmor
