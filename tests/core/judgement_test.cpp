// The verdicts of every rule at its boundaries, judged on logs made by the builder and read by
// the program's own reader; the figures they are stated in; the criteria's JSON form and where
// the user's criteria are kept.

#include <cmath>
#include <string>
#include <vector>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "core/judgement/judgement_criteria_store.h"
#include "core/judgement/judgement_figures.h"
#include "core/judgement/test_judgement.h"
#include "core/storage/local_storage_service.h"
#include "domain/format/formatting_locale.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

using Log = TestLogBuilder;
using V = VerdictEnum;

// Callers dereference the result at once, so a log given here has to be one that the reader
// accepts.
TestPtr load(const TestLogBuilder& log) {
    return TestFileAdapter::loadFromBytes(log.build());
}

// The fixed UTC zone keeps calendar days the same on every machine. The result is in seconds; a
// field that takes milliseconds needs it multiplied by 1000, as the calibration expiry below does.
std::int64_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc())
        .toSecsSinceEpoch();
}

// A megohmmeter run whose samples are (second, ohms) pairs.
Log megohmmeterRun(const std::vector<std::pair<std::uint16_t, float>>& samples) {
    Log log = Log::megohmmeter();
    // Each pair is (second, ohms), but the entry takes the ohms first and the time last. The two
    // arguments between them stay constant and do not follow the ohms, so don't expect them to
    // agree with the resistance.
    for (const auto& [time, ohms] : samples)
        log.megohmmeterEntry(ohms, 1e-6f, 1000.0f, time);
    return log;
}

// A run that reaches a minute at `ohms`, and the index it reports.
Log minuteRun(float ohms) {
    // The sample at exactly 60 s makes the one-minute value equal to `ohms` with no interpolation,
    // so callers can aim at a limit precisely. The index is not set here: tests that need one
    // chain `infoF32(30, ...)` onto the result.
    return megohmmeterRun({{0, ohms / 2}, {30, ohms * 0.8f}, {60, ohms}, {90, ohms}});
}

// The material temperature as the instrument records it: its flag is the low byte of the number.
Log& atTemperature(Log& log, float celsius) {
    // The number goes first and the flag second. In the other order, writing 20.0f, whose low byte
    // is zero, would clear the flag again. The flag moves the stored temperature by a few
    // millionths of a degree, which the tolerances below absorb. The log is changed in place
    // through a non-const reference, so callers must pass a named log, not a temporary.
    return log.infoF32(14, celsius).infoU8(14, 1);
}

// Returns the first check of that rule, or null when the rule gave none. The pointer leads into
// `judgement.checks`, so the judgement must outlive its use.
const CheckResult* findCheck(const TestJudgement& judgement, std::string_view rule) {
    for (const CheckResult& check : judgement.checks) {
        if (check.rule == rule)
            return &check;
    }
    return nullptr;
}

// Returns a copy because the judgement it comes from is local. A missing rule is recorded as a
// failure and a default result is handed back, so the calling test can go on without touching a
// null pointer.
CheckResult checkOf(const TestPtr& test, std::string_view rule,
                    const JudgementCriteria& criteria = {}) {
    // The test is judged alone here, so a rule that compares several tests has nothing to compare;
    // use `judgeTests` for those.
    const TestJudgement judgement = Judgement::judgeTest(*test, criteria);
    const CheckResult* check = findCheck(judgement, rule);
    EXPECT_NE(check, nullptr) << rule;
    return check ? *check : CheckResult{};
}

// Keeps the order of the checks. Comparing this list with an expected one therefore pins which
// rules ran, which did not, and their sequence.
std::vector<std::string> rulesIn(const TestJudgement& judgement) {
    std::vector<std::string> rules;
    for (const CheckResult& check : judgement.checks)
        rules.push_back(check.rule);
    return rules;
}

// Fixture for tests that read the texts of a verdict. The locale is set through a static call and
// would outlast the test, so it is put to en_US afterwards whatever it was before.
class Judging : public ::testing::Test {
protected:
    // Under pt_BR the decimal mark is a comma and thousands are parted by a dot, as in "2,00" and
    // "5.000 MΩ"; the expected texts below rely on it.
    void SetUp() override { FormattingLocale::setCurrent("pt_BR"); }
    void TearDown() override { FormattingLocale::setCurrent("en_US"); }
};

// ---- figures -------------------------------------------------------------------------------

TEST(JudgementFigures, ReadsTheMinuteByTheRecordedTimes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, float>> samples;
        std::optional<double> expected;
    };
    // Without a sample at 60 s the value is interpolated linearly between its neighbours: from 45
    // s to 65 s the minute lies 15/20 of the way, so 100 + 0.75 × 100 = 175. A plain mean would
    // give 150, which is why the uneven case is here. Nothing is extrapolated: a run that ends
    // before the minute or starts after it has no value.
    const std::vector<Case> cases = {
        {"a sample at 60 s", {{0, 1.0f}, {60, 7.0f}, {61, 9.0f}}, 7.0},
        {"between 50 s and 70 s", {{50, 4.0f}, {70, 6.0f}}, 5.0},
        {"between 45 s and 65 s, uneven", {{45, 100.0f}, {65, 200.0f}}, 175.0},
        {"a run of 59 s", {{0, 1.0f}, {30, 2.0f}, {59, 3.0f}}, std::nullopt},
        {"nothing before the minute", {{61, 3.0f}, {90, 4.0f}}, std::nullopt},
        {"no samples", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<TestMegohmmeterDataModel> samples;
        for (const auto& [time, ohms] : c.samples)
            samples.push_back({time, 0.0, 0.0, ohms});
        // Exact comparison works because these inputs and their interpolated results are exactly
        // representable in binary. New cases with values such as 0.1 would need a tolerance.
        EXPECT_EQ(JudgementFigures::resistanceAt(samples, 60), c.expected) << c.what;
    }
}

// The arguments are the resistance, the temperature it was measured at and the reference
// temperature. The factor is 2^((measured − reference) / 10): from 20 °C to 40 °C it is 2^-2, so
// 100 becomes 25, and the way back multiplies by 4.
TEST(JudgementFigures, HalvesTheResistanceForEveryTenDegrees) {
    using JudgementFigures::correctedToReference;
    EXPECT_DOUBLE_EQ(correctedToReference(100.0, 20.0, 40.0), 25.0);
    EXPECT_DOUBLE_EQ(correctedToReference(100.0, 40.0, 20.0), 400.0);
    EXPECT_DOUBLE_EQ(correctedToReference(100.0, 30.0, 40.0), 50.0);
    EXPECT_DOUBLE_EQ(correctedToReference(100.0, 40.0, 40.0), 100.0);
}

// ---- megohmmeter ---------------------------------------------------------------------------

TEST_F(Judging, PolarizationIndexAtEachClassBoundary) {
    struct Case {
        InsulationClassEnum insulationClass;
        float index;
        V expected;
    };
    using C = InsulationClassEnum;
    // Class A passes from 1.5 and the other three from 2.0, limits included. Both limits are exact
    // as floats, so a value on the boundary is not blurred by rounding. 1.5 and 1.99 under class B
    // show that the limit of class A is not applied to it.
    const std::vector<Case> cases = {
        {C::A, 1.49f, V::fail}, {C::A, 1.5f, V::pass},  {C::A, 1.99f, V::pass},
        {C::B, 1.49f, V::fail}, {C::B, 1.5f, V::fail},  {C::B, 1.99f, V::fail},
        {C::B, 2.0f, V::pass},  {C::F, 1.99f, V::fail}, {C::F, 2.0f, V::pass},
        {C::H, 1.99f, V::fail}, {C::H, 2.0f, V::pass},
    };
    for (const Case& c : cases) {
        JudgementCriteria criteria;
        criteria.insulation.insulationClass = c.insulationClass;
        // No temperature is recorded and 100 MΩ is far below 5,000 MΩ, so the index is judged here
        // rather than set aside as meaningless.
        const CheckResult check =
            checkOf(load(minuteRun(100e6f).infoF32(30, c.index)), "pi", criteria);
        EXPECT_EQ(check.verdict, c.expected) << enumName(c.insulationClass) << " at " << c.index;
    }
    // Nothing is assigned: class B is what default criteria hold, and the basis text below
    // confirms it. The basis states the limit with one decimal, while the value and limit texts
    // use two.
    JudgementCriteria classB;
    const CheckResult pass = checkOf(load(minuteRun(100e6f).infoF32(30, 2.0f)), "pi", classB);
    EXPECT_EQ(pass.basis, "IEEE 43-2013, classe B: IP ≥ 2,0");
    EXPECT_EQ(pass.valueText(), "2,00");
    EXPECT_EQ(pass.limitText(), "≥ 2,00");
}

TEST_F(Judging, PolarizationIndexIsNotJudgedWithoutMeaning) {
    // The instrument did not compute it.
    EXPECT_EQ(checkOf(load(minuteRun(100e6f)), "pi").verdict, V::notApplicable);
    // Above 5,000 MΩ at 40 °C the index may tell nothing: 1,300 MΩ at 20 °C is 325 MΩ at 40 °C,
    // 21,000 MΩ at 20 °C is 5,250 MΩ.
    Log judged = minuteRun(1300e6f).infoF32(30, 1.2f);
    // 1.2 fails the default class B, so this shows that the index is still judged after the
    // correction to 40 °C brings the resistance under 5,000 MΩ.
    EXPECT_EQ(checkOf(load(atTemperature(judged, 20.0f)), "pi").verdict, V::fail);
    Log high = minuteRun(21000e6f).infoF32(30, 1.2f);
    const CheckResult meaningless = checkOf(load(atTemperature(high, 20.0f)), "pi");
    EXPECT_EQ(meaningless.verdict, V::notApplicable);
    // The index is kept for display even though it is not judged. The expected value is widened
    // from 1.2f, as the log stores a float; a double 1.2 would not compare equal.
    EXPECT_EQ(meaningless.value, std::optional<double>(1.2f));
    EXPECT_NE(meaningless.basis.find("5.000 MΩ"), std::string::npos) << meaningless.basis;
}

TEST_F(Judging, AbsorptionRatioBands) {
    // Below 1.0 fails, from 1.0 up to but not including 1.25 asks for attention, and 1.25 or more
    // passes. A stored zero counts as a ratio that was not computed, not as a very bad one.
    const std::vector<std::pair<float, V>> cases = {
        {0.0f, V::notApplicable}, {0.99f, V::fail}, {1.0f, V::attention},
        {1.24f, V::attention},    {1.25f, V::pass}, {3.0f, V::pass},
    };
    for (const auto& [ratio, expected] : cases) {
        const CheckResult check = checkOf(load(minuteRun(100e6f).infoF32(34, ratio)), "dar");
        EXPECT_EQ(check.verdict, expected) << ratio;
        if (expected != V::notApplicable) {
            EXPECT_NE(check.basis.find("fabricantes de instrumentos"), std::string::npos);
            EXPECT_NE(check.basis.find("questionável"), std::string::npos);
        }
    }
}

TEST_F(Judging, OneMinuteResistanceAgainstEachRule) {
    // `value` is the one-minute resistance after any temperature correction, empty when the run
    // has no reading at 60 s. `limit` is empty when it depends on a rated voltage that was not
    // given. Either gap makes the verdict notApplicable.
    struct Case {
        const char* what;
        Log log;
        InsulationCriteria criteria;
        V expected;
        std::optional<double> value;
        std::optional<double> limit;
    };
    using W = WindingTypeEnum;
    using S = InsulationStandardEnum;
    const InsulationCriteria random;  // IEEE 43, random-wound: 5 MΩ at 40 °C
    InsulationCriteria formWound;
    formWound.winding = W::formWound;
    InsulationCriteria legacy66;
    legacy66.winding = W::legacy;
    // The legacy rule asks for the rated kV plus 1, in MΩ: 6.6 kV gives 7.6 MΩ.
    legacy66.ratedVoltageKv = 6.6;
    InsulationCriteria legacyWithoutVoltage;
    legacyWithoutVoltage.winding = W::legacy;
    // Builds NETA criteria for a rated voltage in kV. A voltage between two rows takes the higher
    // row: 0.48 kV is held to the 100 MΩ of 600 V, and 4.16 kV to the 1,500 MΩ of 5 kV.
    auto neta = [](double kv) {
        InsulationCriteria criteria;
        criteria.standard = S::neta;
        criteria.ratedVoltageKv = kv;
        return criteria;
    };
    InsulationCriteria netaWithoutVoltage;
    netaWithoutVoltage.standard = S::neta;
    // These logs have names because `atTemperature` needs a log it can modify. Each is used in one
    // case, so a temperature written for one does not leak into another.
    Log at20Pass = minuteRun(21e6f);
    Log at20Fail = minuteRun(19e6f);
    Log at40Pass = minuteRun(30e6f);
    Log at40Fail = minuteRun(24e6f);

    const std::vector<Case> cases = {
        {"exactly 5 MΩ", minuteRun(5e6f), random, V::pass, 5e6, 5e6},
        {"under 5 MΩ", minuteRun(4.9e6f), random, V::fail, 4.9e6f, 5e6},
        {"5 MΩ between two samples", megohmmeterRun({{50, 4e6f}, {70, 6e6f}}), random, V::pass, 5e6,
         5e6},
        {"a run of 59 s", megohmmeterRun({{0, 1e9f}, {59, 1e9f}}), random, V::notApplicable,
         std::nullopt, 5e6},
        {"form-wound", minuteRun(99e6f), formWound, V::fail, 99e6, 100e6},
        {"kV + 1 at 6.6 kV", minuteRun(7.6e6f), legacy66, V::pass, 7.6e6f, 7.6e6},
        {"kV + 1 without the voltage", minuteRun(7.6e6f), legacyWithoutVoltage, V::notApplicable,
         7.6e6f, std::nullopt},
        // 21 MΩ at 20 °C is 5.25 MΩ at 40 °C; 19 MΩ is 4.75 MΩ.
        {"20 °C to 40 °C, passing", atTemperature(at20Pass, 20.0f), random, V::pass, 5.25e6, 5e6},
        {"20 °C to 40 °C, failing", atTemperature(at20Fail, 20.0f), random, V::fail, 4.75e6, 5e6},
        // NETA refers to 20 °C: 30 MΩ at 40 °C is 120 MΩ, 24 MΩ is 96 MΩ; 600 V needs 100 MΩ.
        {"40 °C to 20 °C, passing", atTemperature(at40Pass, 40.0f), neta(0.6), V::pass, 120e6,
         100e6},
        {"40 °C to 20 °C, failing", atTemperature(at40Fail, 40.0f), neta(0.6), V::fail, 96e6,
         100e6},
        {"NETA up to 250 V", minuteRun(25e6f), neta(0.25), V::pass, 25e6, 25e6},
        {"NETA 480 V takes the 600 V row", minuteRun(99e6f), neta(0.48), V::fail, 99e6, 100e6},
        {"NETA 4.16 kV takes the 5 kV row", minuteRun(1500e6f), neta(4.16), V::pass, 1500e6,
         1500e6},
        {"NETA above 25 kV", minuteRun(60000e6f), neta(34.5), V::fail, 60000e6, 100000e6},
        {"NETA without the voltage", minuteRun(100e6f), netaWithoutVoltage, V::notApplicable, 100e6,
         std::nullopt},
    };
    for (const Case& c : cases) {
        JudgementCriteria criteria;
        criteria.insulation = c.criteria;
        const CheckResult check = checkOf(load(c.log), "ir1min", criteria);
        EXPECT_EQ(check.verdict, c.expected) << c.what << ": " << check.basis;
        // Both must be present or both absent before the value is dereferenced. ASSERT ends the
        // whole test here, so later cases are not run after a mismatch.
        ASSERT_EQ(check.value.has_value(), c.value.has_value()) << c.what;
        if (c.value) {
            // The tolerance is relative, one part in a million, because the reading passes through
            // a float and the temperature carries the flag in its low byte. The limit below is
            // held to a tighter 1e-9, as it does not come from the log.
            EXPECT_NEAR(*check.value, *c.value, *c.value * 1e-6) << c.what;
        }
        ASSERT_EQ(check.limit.has_value(), c.limit.has_value()) << c.what;
        if (c.limit) {
            EXPECT_NEAR(*check.limit, *c.limit, *c.limit * 1e-9) << c.what;
        }
    }
}

TEST_F(Judging, OneMinuteBasisNamesTheRuleAndTheCorrection) {
    // With no recorded temperature the reading is compared as it stands, and the basis has to say
    // that no correction was made.
    const CheckResult plain = checkOf(load(minuteRun(5e6f)), "ir1min");
    EXPECT_EQ(plain.basis,
              "IEEE 43-2013, tabela 3, bobinas randômicas: IR1min a 40,0 °C ≥ 5 MΩ; sem correção "
              "de temperatura: o ensaio não registrou a temperatura do material");
    Log warm = minuteRun(21e6f);
    const CheckResult corrected = checkOf(load(atTemperature(warm, 20.0f)), "ir1min");
    EXPECT_NE(corrected.basis.find("medida a 20,0 °C, corrigida para 40,0 °C"), std::string::npos)
        << corrected.basis;
    // A run that is too short gets a basis of its own, which gives the time of the last sample, 59
    // s, in place of the limit.
    EXPECT_EQ(checkOf(load(megohmmeterRun({{0, 1e9f}, {59, 1e9f}})), "ir1min").basis,
              "IEEE 43-2013, tabela 3: IR1min a 40,0 °C exige ao menos 60 s de ensaio "
              "(registrado: 59 s)");
}

// ---- TTR -----------------------------------------------------------------------------------

Log ttr(bool threePhase, bool withContinuity, float a, float b, float c, bool continuityOk) {
    // The byte at info 10 is inverted: 0 means the continuity test was made. The three deviations,
    // in percent, are consecutive floats from 144, and the continuity result is the byte right
    // after them.
    return Log::ttr()
        .infoU8(10, withContinuity ? 0 : 1)
        .infoU8(11, threePhase ? 1 : 0)
        .f32At(144, a)
        .f32At(148, b)
        .f32At(152, c)
        .u8At(156, continuityOk ? 1 : 0);
}

TEST_F(Judging, TurnsRatioDeviationWithinTheTolerance) {
    // Phases A and B sit exactly on the default tolerance of 0.5 %, one on each side of zero, and
    // pass; C is just beyond it and fails.
    const TestJudgement threePhase =
        Judgement::judgeTest(*load(ttr(true, false, 0.5f, -0.5f, 0.51f, true)), {});
    // No continuity check is listed, because the log says that test was not made. It is left out
    // altogether, not given as notApplicable.
    EXPECT_EQ(rulesIn(threePhase),
              (std::vector<std::string>{"deviationA", "deviationB", "deviationC", "calibration"}));
    EXPECT_EQ(findCheck(threePhase, "deviationA")->verdict, V::pass);
    EXPECT_EQ(findCheck(threePhase, "deviationB")->verdict, V::pass);
    EXPECT_EQ(findCheck(threePhase, "deviationC")->verdict, V::fail);
    EXPECT_EQ(threePhase.verdict, V::fail);
    EXPECT_EQ(findCheck(threePhase, "deviationC")->basis,
              "IEC 60076-1 e IEEE C57.12.00: |desvio| ≤ 0,50 %");
    EXPECT_EQ(findCheck(threePhase, "deviationB")->limitText(), "± 0,50 %");
    // The value keeps its sign although the rule compares its magnitude, so the direction of the
    // deviation stays visible.
    EXPECT_EQ(findCheck(threePhase, "deviationB")->valueText(), "-0,50 %");

    // The same log under 1 % passes as a whole, so it was the deviation of C alone that failed it
    // above.
    JudgementCriteria wider;
    wider.turnsRatio.tolerancePercent = 1.0;
    EXPECT_EQ(
        Judgement::judgeTest(*load(ttr(true, false, 0.5f, -0.5f, 0.51f, true)), wider).verdict,
        V::pass);
}

TEST_F(Judging, SinglePhaseAndContinuity) {
    // B and C hold 9 %, which would fail if judged; a single-phase test must ignore them and list
    // deviationA alone.
    const TestJudgement single =
        Judgement::judgeTest(*load(ttr(false, true, -0.51f, 9.0f, 9.0f, true)), {});
    EXPECT_EQ(rulesIn(single),
              (std::vector<std::string>{"deviationA", "continuity", "calibration"}));
    EXPECT_EQ(findCheck(single, "deviationA")->verdict, V::fail);
    EXPECT_EQ(findCheck(single, "continuity")->verdict, V::pass);
    EXPECT_EQ(findCheck(single, "continuity")->valueText(), "OK");
    EXPECT_EQ(checkOf(load(ttr(false, true, 0.0f, 0.0f, 0.0f, false)), "continuity").verdict,
              V::fail);
}

// ---- microohmmeter, milliohmmeter, ground meter ---------------------------------------------

Log microRun(float microohms) {
    // The first entry reads twice the asked value. A rule that took it, or the mean of the two,
    // would miss the verdicts expected below.
    return Log::microohmmeter()
        .microohmmeterEntry(0, microohms * 2, 10.0f)
        .microohmmeterEntry(1, microohms, 10.0f);
}

TEST_F(Judging, LowResistanceNeedsTheMakersValue) {
    // Default criteria set no maximum, so the resistance cannot be judged until one is given.
    EXPECT_EQ(checkOf(load(microRun(100.0f)), "resistance").verdict, V::notApplicable);
    JudgementCriteria criteria;
    // The limit is in ohms while the log holds microohms: 100 µΩ equals 100e-6 Ω and passes, since
    // the limit is included.
    criteria.lowResistance.maxOhms = 100e-6;
    EXPECT_EQ(checkOf(load(microRun(100.0f)), "resistance", criteria).verdict, V::pass);
    EXPECT_EQ(checkOf(load(microRun(101.0f)), "resistance", criteria).verdict, V::fail);
    // The text is scaled to the unit of the reading, and a narrow no-break space parts number and
    // unit; an ordinary space would not match.
    EXPECT_EQ(checkOf(load(microRun(101.0f)), "resistance", criteria).valueText(),
              "101,00\u202FµΩ");

    criteria.lowResistance.maxOhms = 1.5;
    // The milliohmmeter stores milliohms, so 1,500 is 1.5 Ω, exactly the limit set above.
    const auto milli = [](float milliohms) { return Log::milliohmmeter().f32At(128, milliohms); };
    EXPECT_EQ(checkOf(load(milli(1500.0f)), "resistance", criteria).verdict, V::pass);
    EXPECT_EQ(checkOf(load(milli(1600.0f)), "resistance", criteria).verdict, V::fail);
}

TEST_F(Judging, PoleImbalanceComparesTheTestsJudgedTogether) {
    // The imbalance is the excess over the 100 µΩ pole in percent: 149 gives 49 and 151 gives 51,
    // one on each side of the default limit.
    const std::vector<TestPtr> poles = {load(microRun(100.0f)), load(microRun(149.0f)),
                                        load(microRun(151.0f))};
    // The judgements come back in the order of the tests, so `judged[i]` belongs to `poles[i]`.
    const std::vector<TestJudgement> judged = Judgement::judgeTests(poles, {});
    const std::vector<V> expected = {V::pass, V::pass, V::attention};
    for (std::size_t i = 0; i < poles.size(); ++i) {
        const CheckResult* check = findCheck(judged[i], "poleImbalance");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->verdict, expected[i]) << i;
        EXPECT_NEAR(*check->value, (i == 0 ? 0.0 : i == 1 ? 49.0 : 51.0), 1e-3);
    }
    // Attention is not a failure: the overall verdict follows it.
    EXPECT_EQ(judged[2].verdict, V::attention);
    // One test has nothing to be compared with.
    EXPECT_EQ(checkOf(poles[2], "poleImbalance").verdict, V::notApplicable);

    JudgementCriteria tighter;
    // Lowering the limit to 40 % turns the middle pole, at 49 %, from pass to attention.
    tighter.lowResistance.poleImbalancePercent = 40.0;
    EXPECT_EQ(findCheck(Judgement::judgeTests(poles, tighter)[1], "poleImbalance")->verdict,
              V::attention);
}

TEST_F(Judging, GroundResistanceOfAResistanceTest) {
    // The reading to judge is the float at 148. The one at 152 is held at 5,000, so a rule that
    // read it by mistake would fail the 25 Ω case.
    const auto ground = [](std::uint8_t type, float ohms) {
        return Log::groundMeter().testType(type).f32At(148, ohms).f32At(152, 5000.0f);
    };
    EXPECT_EQ(checkOf(load(ground(1, 25.0f)), "groundResistance").verdict, V::pass);
    EXPECT_EQ(checkOf(load(ground(1, 25.5f)), "groundResistance").verdict, V::fail);
    EXPECT_EQ(checkOf(load(ground(1, 25.0f)), "groundResistance").basis,
              "NEC 250.53: eletrodo único ≤ 25 Ω");
    JudgementCriteria substation;
    // 12 Ω would pass the default 25 Ω, so the failure shows that the user's limit replaces it.
    substation.ground.maxOhms = 10.0;
    EXPECT_EQ(checkOf(load(ground(1, 12.0f)), "groundResistance", substation).verdict, V::fail);
    // A resistivity survey has no electrode to judge.
    EXPECT_EQ(rulesIn(Judgement::judgeTest(*load(ground(2, 25.0f)), {})),
              std::vector<std::string>{"calibration"});
}

// ---- every kind ----------------------------------------------------------------------------

TEST_F(Judging, CalibrationOnTheDayOfTheTest) {
    // The expiry is midnight at the start of 14 November and is given in milliseconds, while
    // `createdAt` takes seconds.
    const std::int64_t expiry = utcSeconds(2024, 11, 14) * 1000;
    struct Case {
        const char* what;
        std::int64_t createdAt;
        std::int64_t nextCalibrationAt;
        V expected;
    };
    // A test at 17:30 on the expiry date is later than the stored instant and still passes: days
    // are compared, not instants. An expiry of 0 means that no date was recorded, not one long
    // past.
    const std::vector<Case> cases = {
        {"the day before", utcSeconds(2024, 11, 13, 23, 59), expiry, V::pass},
        {"the same day", utcSeconds(2024, 11, 14, 17, 30), expiry, V::pass},
        {"the day after", utcSeconds(2024, 11, 15, 0, 1), expiry, V::fail},
        {"no date", utcSeconds(2024, 11, 15), 0, V::notApplicable},
    };
    for (const Case& c : cases) {
        // Calibration does not depend on what the instrument measures, so each case is repeated
        // over three kinds of log. The loop variable is const, hence the copy that receives the
        // dates.
        for (const Log& log : {Log::megohmmeter(), Log::ttr(), Log::groundMeter()}) {
            Log dated = log;
            dated.createdAt(c.createdAt).nextCalibrationAt(c.nextCalibrationAt);
            const CheckResult check = checkOf(load(dated), "calibration");
            EXPECT_EQ(check.verdict, c.expected) << c.what;
            if (c.expected == V::fail) {
                EXPECT_EQ(check.basis, "instrumento com calibração vencida na data do ensaio");
            }
        }
    }
}

TEST(Judgement, OverallVerdictTakesTheWorstThatCounts) {
    // Builds checks with nothing but a verdict set, since the overall verdict depends on that
    // alone.
    const auto checks = [](std::vector<V> verdicts) {
        std::vector<CheckResult> list;
        for (V verdict : verdicts) {
            CheckResult check;
            check.verdict = verdict;
            list.push_back(check);
        }
        return list;
    };
    // Fail outweighs attention, and attention outweighs pass. notApplicable never hides a real
    // verdict, but when it is all there is, or there are no checks, the result is notApplicable
    // and not pass.
    EXPECT_EQ(Judgement::overallVerdict(checks({V::pass, V::attention, V::fail})), V::fail);
    EXPECT_EQ(Judgement::overallVerdict(checks({V::pass, V::attention, V::notApplicable})),
              V::attention);
    EXPECT_EQ(Judgement::overallVerdict(checks({V::notApplicable, V::pass})), V::pass);
    EXPECT_EQ(Judgement::overallVerdict(checks({V::notApplicable})), V::notApplicable);
    EXPECT_EQ(Judgement::overallVerdict({}), V::notApplicable);
}

// ---- criteria ------------------------------------------------------------------------------

TEST(JudgementCriteriaJson, ReadsWhatItWrites) {
    // Every field gets a value other than its default. A field lost in writing or reading would
    // come back as the default and break the comparison; do the same for any field added later.
    JudgementCriteria criteria;
    criteria.insulation.standard = InsulationStandardEnum::neta;
    criteria.insulation.insulationClass = InsulationClassEnum::F;
    criteria.insulation.winding = WindingTypeEnum::formWound;
    criteria.insulation.ratedVoltageKv = 13.8;
    criteria.turnsRatio.tolerancePercent = 0.3;
    criteria.lowResistance.maxOhms = 80e-6;
    criteria.lowResistance.poleImbalancePercent = 20.0;
    criteria.ground.maxOhms = 5.0;
    EXPECT_EQ(JudgementCriteria::fromJson(criteria.toJson()), criteria);
    // Default criteria also contain unset optionals, which have to come back unset.
    EXPECT_EQ(JudgementCriteria::fromJson(JudgementCriteria{}.toJson()), JudgementCriteria{});
    // Every key is optional.
    EXPECT_EQ(JudgementCriteria::fromJson(Json::object()), JudgementCriteria{});
    EXPECT_EQ(
        JudgementCriteria::fromJson(Json::parse(R"({"ground": {"maxOhms": 10}})")).ground.maxOhms,
        10.0);
}

TEST(JudgementCriteriaJson, NamesTheKeyOfEveryMistake) {
    // Each message opens with the dotted path of the key at fault. Misspelt keys are refused
    // rather than ignored, a number in quotes is not converted, and null does not stand for "not
    // set". The tolerance must be above zero, while the resistance limits must not be negative.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"([])", "criteria: expected an object, found array"},
        {R"({"insulaton": {}})", "insulaton: unknown key"},
        {R"({"insulation": {"class": "B"}})", "insulation.class: unknown key"},
        {R"({"insulation": []})", "insulation: expected an object, found array"},
        {R"({"insulation": {"insulationClass": "C"}})",
         "insulation.insulationClass: unknown value \"C\" (expected one of A, B, F, H)"},
        {R"({"insulation": {"standard": 43}})",
         "insulation.standard: expected a text, found number"},
        {R"({"insulation": {"ratedVoltageKv": "13.8"}})",
         "insulation.ratedVoltageKv: expected a number, found string"},
        {R"({"turnsRatio": {"tolerancePercent": null}})",
         "turnsRatio.tolerancePercent: expected a number, found null"},
        {R"({"turnsRatio": {"tolerancePercent": 0}})",
         "turnsRatio.tolerancePercent: must be greater than zero"},
        {R"({"ground": {"maxOhms": -1}})", "ground.maxOhms: must not be negative"},
        {R"({"lowResistance": {"maxOhms": -0.001}})",
         "lowResistance.maxOhms: must not be negative"},
    };
    for (const auto& [json, message] : cases) {
        // The message is needed, not just the throw, so the error is caught by hand. ADD_FAILURE
        // is reached when nothing was thrown; an exception of another type leaves the test and
        // fails it.
        try {
            JudgementCriteria::fromJson(Json::parse(json));
            ADD_FAILURE() << json << " was accepted";
        } catch (const FormatError& error) {
            // Only the beginning is compared, so a message may go on with further detail.
            EXPECT_TRUE(std::string(error.what()).starts_with(message))
                << json << " gave " << error.what();
        }
    }
}

TEST(JudgementCriteriaStore, RemembersPerAssetWithTheLastUsedAsFallback) {
    // Each test has a folder of its own, so nothing remembered elsewhere leaks in. It is declared
    // first and thus removed last, after the storage and the store that use it.
    QTemporaryDir folder;
    LocalStorageService storage(folder.path().toStdString());
    storage.initApp();
    storage.initUser();
    JudgementCriteriaStore store(storage);
    // With nothing remembered there is no last used either, and defaults are returned.
    EXPECT_EQ(store.criteriaFor("MOTOR 1"), JudgementCriteria{});

    JudgementCriteria motor;
    motor.insulation.winding = WindingTypeEnum::formWound;
    JudgementCriteria electrode;
    electrode.ground.maxOhms = 5.0;
    store.remember("MOTOR 1", motor);
    store.remember("MALHA SE", electrode);
    EXPECT_EQ(store.criteriaFor("MOTOR 1"), motor);
    EXPECT_EQ(store.criteriaFor("MALHA SE"), electrode);
    EXPECT_EQ(store.criteriaFor("NOVO"), electrode) << "the last used";
    // Remembering a known asset again makes it the last used and replaces its entry, so the list
    // still holds two entries and not three.
    store.remember("MOTOR 1", motor);
    EXPECT_EQ(store.criteriaFor("NOVO"), motor);
    EXPECT_EQ(storage.getList(JudgementCriteriaStore::kCriteriaKey).size(), 2u);
}

TEST(JudgementCriteriaStore, PassesOverCriteriaThatNoLongerRead) {
    QTemporaryDir folder;
    LocalStorageService storage(folder.path().toStdString());
    storage.initApp();
    storage.initUser();
    JudgementCriteria good;
    good.ground.maxOhms = 1.0;
    // Written straight into the storage, because `remember` takes criteria objects and could not
    // produce a list entry that is a bare string. A's negative maximum is refused on reading.
    storage.insertList(JudgementCriteriaStore::kCriteriaKey,
                       Json::array({{{"asset", "A"}, {"criteria", {{"ground", {{"maxOhms", -3}}}}}},
                                    "not an entry",
                                    {{"asset", "B"}, {"criteria", good.toJson()}}}));
    JudgementCriteriaStore store(storage);
    // 1.0 differs from the default maximum, so equality proves that the fallback came from B's
    // entry and not from default criteria. One damaged entry must not make the others unreadable.
    EXPECT_EQ(store.criteriaFor("A"), good) << "A's own are damaged: the last that reads";
    EXPECT_EQ(store.criteriaFor("B"), good);
}

}  // namespace
}  // namespace zelmor
