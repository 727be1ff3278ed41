/*
 * Turns a test and a set of limits into checks, each with a value, a limit, a verdict and a
 * Portuguese text of its basis. One table ties rule names and titles to device kinds and check
 * functions; judging walks it in order, passes over rows of other kinds and leaves out a check
 * that returns nothing. The overall verdict is then the gravest one found. The context also
 * carries the tests judged together, which the pole comparison reads, so that check depends on the
 * batch and not on the test alone.
 */
#include "core/judgement/test_judgement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "core/judgement/judgement_figures.h"
#include "domain/format/date_time_extension.h"
#include "domain/format/number_extension.h"
#include "domain/format/unit_format_helper.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_ttr_model.h"

namespace zelmor {

namespace {

using Quantity = CheckResult::Quantity;
using Comparison = CheckResult::Comparison;
using Figures = JudgementFigures::InsulationFigures;

constexpr double kMega = 1e6;

// What a rule sees: the test, the limits, and every test judged with it.
struct Context {
    // The context owns nothing: the test, the criteria and the list behind the span must live
    // until the last check has run.
    const TestModel& test;
    const JudgementCriteria& criteria;
    std::span<const TestModel* const> together;
};

std::string number(double value, int decimals) {
    return NumberExtension::formatFixed(value, decimals);
}

// A limit as the standards write it: 100 MΩ, 7,6 MΩ (kV + 1), never more decimals than it has.
std::string plain(double value) {
    for (int decimals = 0; decimals < 3; ++decimals) {
        const double scaled = value * std::pow(10.0, decimals);
        // The tolerance is relative because a scaled value is seldom exactly whole in binary. 7.6
        // is not whole at 0 decimals but is 76 at one, so it prints with one decimal; a value that
        // still has a rest at two decimals is rounded to three.
        if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled))) {
            return number(value, decimals);
        }
    }
    return number(value, 3);
}

std::string megohms(double ohms) {
    return plain(ohms / kMega) + " MΩ";
}

// The verdict of a value against a limit it must reach or stay under.
VerdictEnum against(double value, double limit, Comparison comparison) {
    // A value equal to its limit passes in all three comparisons. A NaN compares false and so
    // fails.
    switch (comparison) {
        case Comparison::atLeast:
            return value >= limit ? VerdictEnum::pass : VerdictEnum::fail;
        case Comparison::atMost:
            return value <= limit ? VerdictEnum::pass : VerdictEnum::fail;
        case Comparison::within:
            return std::abs(value) <= limit ? VerdictEnum::pass : VerdictEnum::fail;
        case Comparison::none:
            break;
    }
    return VerdictEnum::notApplicable;
}

// Also the blank form for other results: judged, checkContinuity and checkCalibration start from
// it and then overwrite the verdict. The rule name stays empty here and is filled in by whoever
// walked the table.
CheckResult notApplicable(Quantity quantity, Comparison comparison, std::optional<double> value,
                          std::optional<double> limit, std::string basis) {
    CheckResult check;
    check.quantity = quantity;
    check.comparison = comparison;
    check.value = value;
    check.limit = limit;
    check.verdict = VerdictEnum::notApplicable;
    check.basis = std::move(basis);
    return check;
}

CheckResult judged(Quantity quantity, Comparison comparison, double value, double limit,
                   std::string basis) {
    CheckResult check = notApplicable(quantity, comparison, value, limit, std::move(basis));
    check.verdict = against(value, limit, comparison);
    return check;
}

// ---- Megohmmeter ---------------------------------------------------------------------------

// IEEE 43-2013, table 3: recommended minimum insulation resistance at 40 °C (IR1min).
struct Ieee43Minimum {
    WindingTypeEnum winding;
    double megohms;  // for the kV + 1 rule, the "+ 1"
    const char* text;
};
// checkIr1min finds a row by the number of its WindingTypeEnum value, so the rows must keep the
// order in which that enum is declared.
constexpr std::array<Ieee43Minimum, 3> kIeee43Minimums{{
    // Most windings made after about 1970, all armature windings and form-wound coils.
    {WindingTypeEnum::formWound, 100.0, "bobinas pré-formadas"},
    // Most dc armature and ac windings built after about 1970 with random-wound coils.
    {WindingTypeEnum::randomWound, 5.0, "bobinas randômicas"},
    // Most windings made before about 1970, field windings and others: kV + 1.
    {WindingTypeEnum::legacy, 1.0, "enrolamentos antigos, kV + 1"},
}};

// NETA ATS-2021 / MTS-2023, table 100.1: insulation resistance test values of electrical
// apparatus and systems, minimum at 20 °C by the equipment's rated voltage.
struct NetaRow {
    double ratedVolts;  // the row holds ratings up to this value
    double minimumMegohms;
};
// Rows must rise by voltage because the search stops at the first that fits. The infinite last row
// takes everything above 25 kV.
constexpr std::array<NetaRow, 9> kNetaTable{{
    {250.0, 25.0},
    {600.0, 100.0},
    {1'000.0, 100.0},
    {2'500.0, 500.0},
    {5'000.0, 1'500.0},
    {8'000.0, 2'500.0},
    {15'000.0, 5'000.0},
    {25'000.0, 10'000.0},
    {std::numeric_limits<double>::infinity(), 100'000.0},
}};

// A rating between two rows takes the higher row: the table lists the upper ends of its ranges.
const NetaRow& netaRowFor(double ratedVolts) {
    // 13.8 kV arrives as 13800 V, passes the 8000 V row and stops at 15000 V, which asks for 5000
    // MΩ. A rating of exactly 600 V stays in the 600 V row.
    for (const NetaRow& row : kNetaTable) {
        if (ratedVolts <= row.ratedVolts) {
            return row;
        }
    }
    // The infinite row accepts every number, so only a NaN gets this far.
    return kNetaTable.back();
}

std::string netaRowText(const NetaRow& row) {
    // The last row has no upper end to print, so its text names the end of the row before it.
    if (std::isinf(row.ratedVolts)) {
        return "acima de " +
               NumberExtension::getNoDecimal(kNetaTable[kNetaTable.size() - 2].ratedVolts) + " V";
    }
    return "até " + NumberExtension::getNoDecimal(row.ratedVolts) + " V";
}

std::string temperatureNote(const Figures& figures, double referenceCelsius) {
    if (!figures.temperature) {
        return "; sem correção de temperatura: o ensaio não registrou a temperatura do material";
    }
    return "; medida a " + NumberExtension::getUnitCelsius(*figures.temperature) +
           ", corrigida para " + NumberExtension::getUnitCelsius(referenceCelsius) +
           " (a resistência cai à metade a cada 10 °C)";
}

// Works out the limit and its wording first, then the measured value, and only then decides. A run
// without a one-minute reading is reported before a missing rated voltage, and some result is
// returned in either case, so the rule stays visible in the list.
std::optional<CheckResult> checkIr1min(const Context& context) {
    const auto& test = testAs<TestMegohmmeterModel>(context.test);
    const InsulationCriteria& criteria = context.criteria.insulation;
    const Figures figures = JudgementFigures::insulationFigures(test);
    const bool ieee = criteria.standard == InsulationStandardEnum::ieee43;
    // The reference temperature goes with the standard, as each table states its minimums at its
    // own temperature. Changing one without the other would compare resistances at different
    // temperatures.
    const double reference =
        ieee ? JudgementFigures::kIeee43ReferenceCelsius : JudgementFigures::kNetaReferenceCelsius;
    const std::string standard = ieee ? "IEEE 43-2013, tabela 3" : "NETA ATS/MTS, tabela 100.1";
    const std::string atReference = "IR1min a " + NumberExtension::getUnitCelsius(reference);

    std::optional<double> limit;
    std::string rule;
    if (ieee) {
        const Ieee43Minimum& minimum = kIeee43Minimums[static_cast<std::size_t>(criteria.winding)];
        if (criteria.winding == WindingTypeEnum::legacy) {
            if (criteria.ratedVoltageKv) {
                // A 6.6 kV winding needs 6.6 + 1 = 7.6 MΩ, held as 7.6e6 ohms because the figures
                // are in ohms.
                limit = (*criteria.ratedVoltageKv + minimum.megohms) * kMega;
                rule = standard + ", " + minimum.text + " (" + plain(*criteria.ratedVoltageKv) +
                       " kV)";
            }
        } else {
            limit = minimum.megohms * kMega;
            rule = standard + ", " + minimum.text;
        }
        // Only the legacy rule can arrive here without a limit, since the other windings have a
        // fixed minimum. The text then asks for the rated voltage.
        if (!limit) {
            rule = standard + ", " + minimum.text +
                   ": informe a tensão nominal do equipamento nos critérios";
        }
    } else if (criteria.ratedVoltageKv) {
        // The criteria hold kilovolts, the table volts.
        const NetaRow& row = netaRowFor(*criteria.ratedVoltageKv * 1000.0);
        limit = row.minimumMegohms * kMega;
        rule = standard + ", " + netaRowText(row);
    } else {
        rule = standard + ": informe a tensão nominal do equipamento nos critérios";
    }

    // The reading is shifted to the reference before it meets the limit. 120 MΩ at 30 °C counts as
    // 60 MΩ at 40 °C and fails the form-wound minimum of 100 MΩ, though the raw number would pass.
    // Without a recorded temperature the raw number is compared, and the basis says so.
    const std::optional<double> value = figures.ir1minAt(reference);
    // The limit is still handed over when known, so a report can show what was asked. The seconds
    // in the text are the last sample's time, or 0 for a run without samples.
    if (!value) {
        return notApplicable(
            Quantity::ohms, Comparison::atLeast, std::nullopt, limit,
            standard + ": " + atReference + " exige ao menos 60 s de ensaio (registrado: " +
                std::to_string(test.data && !test.data->empty() ? test.data->back().time : 0) +
                " s)");
    }
    if (!limit) {
        return notApplicable(Quantity::ohms, Comparison::atLeast, value, std::nullopt, rule);
    }
    return judged(
        Quantity::ohms, Comparison::atLeast, *value, *limit,
        rule + ": " + atReference + " ≥ " + megohms(*limit) + temperatureNote(figures, reference));
}

// IEEE 43-2013, 12.2 and table 4: recommended minimum polarization index by thermal class.
constexpr std::array<double, 4> kMinimumPolarizationIndex{
    1.5,  // class A
    2.0,  // class B
    2.0,  // class F
    2.0,  // class H
};
// IEEE 43-2013, 12.2.2: above this one-minute resistance at 40 °C the index may not tell
// anything about the insulation's condition.
constexpr double kPolarizationIndexMeaningfulBelowOhms = 5'000.0 * kMega;

// The limit depends on the thermal class alone; the chosen standard is not read here. Two
// conditions can withhold a verdict, and both must be tested before the index is compared.
std::optional<CheckResult> checkPi(const Context& context) {
    const auto& test = testAs<TestMegohmmeterModel>(context.test);
    const InsulationClassEnum insulationClass = context.criteria.insulation.insulationClass;
    // The class's number is the index, so the array must follow the declared order A, B, F, H.
    const double limit = kMinimumPolarizationIndex[static_cast<std::size_t>(insulationClass)];
    const std::string standard = "IEEE 43-2013, classe " + std::string(enumName(insulationClass));
    // Zero in the record means that no index was computed. Without this test it would be judged as
    // a real 0 and fail.
    if (test.polarizationIndex == 0.0) {
        return notApplicable(Quantity::ratio, Comparison::atLeast, std::nullopt, limit,
                             standard + ": o instrumento não calculou o IP");
    }
    const std::optional<double> at40 = JudgementFigures::insulationFigures(test).ir1minAt(
        JudgementFigures::kIeee43ReferenceCelsius);
    // Strictly above: exactly 5000 MΩ at 40 °C is still judged. A run with no one-minute reading
    // is judged too, because there is nothing to show that the index is meaningless. The measured
    // index is kept in the result, though it gets no verdict.
    if (at40 && *at40 > kPolarizationIndexMeaningfulBelowOhms) {
        return notApplicable(
            Quantity::ratio, Comparison::atLeast, test.polarizationIndex, limit,
            "IEEE 43-2013: com IR1min a " +
                NumberExtension::getUnitCelsius(JudgementFigures::kIeee43ReferenceCelsius) +
                " acima de " + megohms(kPolarizationIndexMeaningfulBelowOhms) +
                " o IP pode não ser significativo");
    }
    return judged(Quantity::ratio, Comparison::atLeast, test.polarizationIndex, limit,
                  standard + ": IP ≥ " + number(limit, 1));
}

// The absorption ratio's condition bands as instrument makers publish them (below 1 dangerous,
// 1 to 1.25 questionable, 1.25 and above good); no standard sets a minimum for it.
constexpr double kDarQuestionable = 1.0;
constexpr double kDarGood = 1.25;

std::optional<CheckResult> checkDar(const Context& context) {
    const auto& test = testAs<TestMegohmmeterModel>(context.test);
    const std::string bands = "Faixas publicadas pelos fabricantes de instrumentos: DAR < " +
                              number(kDarQuestionable, 2) + " perigoso, " +
                              number(kDarQuestionable, 2) + " a " + number(kDarGood, 2) +
                              " questionável, ≥ " + number(kDarGood, 2) + " bom";
    const double ratio = test.dielectricAbsorptionRatio;
    // As with the polarization index, zero means not computed and must not be read as a ratio
    // below 1.
    if (ratio == 0.0) {
        return notApplicable(Quantity::ratio, Comparison::atLeast, std::nullopt, kDarGood,
                             "O instrumento não calculou o DAR");
    }
    CheckResult check = judged(Quantity::ratio, Comparison::atLeast, ratio, kDarGood, bands);
    // judged knows one limit and fails everything under 1.25, so the middle band is moved to
    // attention afterwards. A ratio of 1.1 becomes attention, 0.9 stays a failure, and 1.25 has
    // already passed.
    if (ratio >= kDarQuestionable && ratio < kDarGood) {
        check.verdict = VerdictEnum::attention;
    }
    return check;
}

// ---- TTR -----------------------------------------------------------------------------------

// IEC 60076-1 (table of tolerances) and IEEE C57.12.00 (9.1): the measured turns ratio within
// ±0.5 % of the nameplate's.
std::optional<CheckResult> checkDeviation(const Context& context, double TestTtrModel::*phase,
                                          bool everyTransformer) {
    const auto& test = testAs<TestTtrModel>(context.test);
    // The phase A row passes true and always gives a result. Phases B and C return nothing for a
    // current-transformer or single-phase test, so they are absent from the list instead of
    // standing there as not applicable.
    if (!everyTransformer && (test.type == TestTypeEnum::ttrCt || test.isSinglePhase())) {
        return std::nullopt;
    }
    const double tolerance = context.criteria.turnsRatio.tolerancePercent;
    // The member pointer picks the phase, which lets one function serve three rows. The sign is
    // ignored: at a tolerance of 0.5, −0.4 passes and −0.6 fails just as 0.6 does.
    return judged(Quantity::percent, Comparison::within, test.*phase, tolerance,
                  "IEC 60076-1 e IEEE C57.12.00: |desvio| ≤ " +
                      NumberExtension::getUnitPercentTwoDecimal(tolerance));
}

std::optional<CheckResult> checkContinuity(const Context& context) {
    const auto& test = testAs<TestTtrModel>(context.test);
    // In other modes the continuity flag is not consulted and the check is left out, so it cannot
    // count as a failure.
    if (!test.settings || test.settings->testMode != TtrTestRatioModeEnum::continuityTurnsRatio) {
        return std::nullopt;
    }
    // There is no number to compare, only the instrument's yes or no, so the verdict is set
    // directly and valueText gives this rule words of its own.
    CheckResult check = notApplicable(Quantity::none, Comparison::none, std::nullopt, std::nullopt,
                                      "Continuidade dos enrolamentos verificada "
                                      "pelo instrumento antes da relação");
    check.verdict = test.isContinuityOk ? VerdictEnum::pass : VerdictEnum::fail;
    return check;
}

// ---- Microohmmeter and milliohmmeter -------------------------------------------------------

std::optional<CheckResult> checkResistance(const Context& context) {
    const std::optional<double> maximum = context.criteria.lowResistance.maxOhms;
    const std::optional<double> value = JudgementFigures::finalResistanceOhms(context.test);
    // With no limit there is no verdict, but the measured value is still passed on so that it can
    // be shown.
    if (!maximum) {
        return notApplicable(Quantity::ohms, Comparison::atMost, value, std::nullopt,
                             "Sem valor máximo: informe o valor do fabricante nos critérios");
    }
    const std::string basis =
        "Valor máximo do fabricante: R ≤ " + UnitFormatHelper::formatResistance(*maximum);
    // The limit is known but the run has no final sample; the limit is kept for display.
    if (!value) {
        return notApplicable(Quantity::ohms, Comparison::atMost, std::nullopt, maximum,
                             basis + "; o ensaio não registrou amostras");
    }
    return judged(Quantity::ohms, Comparison::atMost, *value, *maximum, basis);
}

// NETA ATS/MTS (7.6.1.2, 7.6.1.3 and the like): contact and bolted-joint resistances of similar
// poles that differ by more than 50 % from the lowest are investigated.
std::optional<CheckResult> checkPoleImbalance(const Context& context) {
    const double allowed = context.criteria.lowResistance.poleImbalancePercent;
    const std::optional<double> value = JudgementFigures::finalResistanceOhms(context.test);
    std::optional<double> lowest;
    int compared = 0;
    // Finds the lowest final resistance among the microohmmeter tests judged together, the judged
    // test included. Tests of other kinds and runs without samples do not count.
    for (const TestModel* other : context.together) {
        if (other->kind() != DeviceTypeEnum::microohmmeter) {
            continue;
        }
        if (const auto resistance = JudgementFigures::finalResistanceOhms(*other)) {
            ++compared;
            lowest = lowest ? std::min(*lowest, *resistance) : *resistance;
        }
    }
    const std::string standard = "NETA ATS/MTS: polos semelhantes acima de " + plain(allowed) +
                                 " % do menor valor devem ser investigados";
    // A comparison needs at least two readings. The lowest must also be above zero, because it is
    // the divisor below.
    if (!value || compared < 2 || !lowest || *lowest <= 0.0) {
        return notApplicable(Quantity::percent, Comparison::atMost, std::nullopt, allowed,
                             standard + " (compara dois ou mais ensaios julgados juntos)");
    }
    // With 40 µΩ as the lowest, 60 µΩ is 50 % above it and passes the default limit, while 70 µΩ
    // is 75 % above and ends as attention. The lowest pole itself gives 0 %.
    const double above = (*value - *lowest) / *lowest * 100.0;
    CheckResult check = judged(Quantity::percent, Comparison::atMost, above, allowed,
                               standard + "; menor valor entre " + std::to_string(compared) +
                                   " ensaios: " + UnitFormatHelper::formatResistance(*lowest));
    // Not a failure: the rule asks for a look, it does not condemn the joint.
    if (check.verdict == VerdictEnum::fail) {
        check.verdict = VerdictEnum::attention;
    }
    return check;
}

// ---- Ground meter --------------------------------------------------------------------------

// NEC 250.53(A)(2): a single rod, pipe or plate electrode of 25 Ω or less needs no supplement.
constexpr double kNecSingleElectrodeOhms = 25.0;

std::optional<CheckResult> checkGroundResistance(const Context& context) {
    const std::optional<double> value = JudgementFigures::finalResistanceOhms(context.test);
    if (!value) {
        return std::nullopt;  // a resistivity survey is not an electrode's resistance
    }
    // The verdict follows the user's limit, not the code's 25 Ω. A stricter 10 Ω fails a reading
    // of 12 Ω, and the basis then names the adopted limit as well.
    const double limit = context.criteria.ground.maxOhms;
    std::string basis = "NEC 250.53: eletrodo único ≤ " + plain(kNecSingleElectrodeOhms) + " Ω";
    if (limit != kNecSingleElectrodeOhms) {
        basis += "; limite adotado: R ≤ " + UnitFormatHelper::formatResistance(limit);
    }
    return judged(Quantity::ohms, Comparison::atMost, *value, limit, basis);
}

// ---- Every kind ----------------------------------------------------------------------------

std::optional<CheckResult> checkCalibration(const Context& context) {
    const TestModel& test = context.test;
    // Three outcomes: no usable dates gives not applicable, an expired calibration fails, one in
    // force passes. Because the rule covers every kind, an expired calibration makes the overall
    // verdict a failure even when all measurements pass.
    const std::optional<bool> inForce = Judgement::calibrationInForce(test);
    if (!inForce) {
        return notApplicable(Quantity::none, Comparison::none, std::nullopt, std::nullopt,
                             "O registro não traz a data de vencimento da calibração");
    }
    CheckResult check =
        notApplicable(Quantity::none, Comparison::none, std::nullopt, std::nullopt, {});
    if (!*inForce) {
        check.verdict = VerdictEnum::fail;
        check.basis = "instrumento com calibração vencida na data do ensaio";
    } else {
        check.verdict = VerdictEnum::pass;
        // The device and its calibration can be followed here without a test, since
        // calibrationInForce gives an answer only when both are present.
        check.basis = "Calibração válida na data do ensaio (vencimento: " +
                      DateTimeExtension::getDate(test.device->calibration->nextCalibrationAt) +
                      ")";
    }
    return check;
}

// ---- The table -----------------------------------------------------------------------------

struct RuleRow {
    // A row without a kind is run for every test. A check returning nothing means the rule has no
    // place in this test, unlike a not applicable result, which is listed with its reason.
    std::optional<DeviceTypeEnum> kind;  // none: every kind
    std::string_view rule;
    std::string_view title;
    std::optional<CheckResult> (*check)(const Context&);
};

// The row order is the order of checks in a judgement and of names in rulesOf. Rows that share a
// name, such as "resistance", must share a title, because titles are looked up by name alone. The
// size must equal the number of rows: a spare slot would be a row for every kind with a null
// function. The lambdas capture nothing, which lets them convert to plain function pointers.
const std::array<RuleRow, 12> kRules{{
    {DeviceTypeEnum::megohmmeter, "ir1min", "Resistência de isolamento a 1 min", checkIr1min},
    {DeviceTypeEnum::megohmmeter, "pi", "Índice de polarização (IP)", checkPi},
    {DeviceTypeEnum::megohmmeter, "dar", "Absorção dielétrica (DAR)", checkDar},
    {DeviceTypeEnum::ttr, "deviationA", "Desvio da relação, fase A",
     [](const Context& c) { return checkDeviation(c, &TestTtrModel::deviationPhaseA, true); }},
    {DeviceTypeEnum::ttr, "deviationB", "Desvio da relação, fase B",
     [](const Context& c) { return checkDeviation(c, &TestTtrModel::deviationPhaseB, false); }},
    {DeviceTypeEnum::ttr, "deviationC", "Desvio da relação, fase C",
     [](const Context& c) { return checkDeviation(c, &TestTtrModel::deviationPhaseC, false); }},
    {DeviceTypeEnum::ttr, "continuity", "Continuidade", checkContinuity},
    {DeviceTypeEnum::microohmmeter, "resistance", "Resistência", checkResistance},
    {DeviceTypeEnum::microohmmeter, "poleImbalance", "Desequilíbrio entre polos",
     checkPoleImbalance},
    {DeviceTypeEnum::milliohmmeter, "resistance", "Resistência", checkResistance},
    {DeviceTypeEnum::groundMeter, "groundResistance", "Resistência de aterramento",
     checkGroundResistance},
    {std::nullopt, "calibration", "Calibração do instrumento", checkCalibration},
}};

bool concerns(const RuleRow& row, DeviceTypeEnum kind) {
    return !row.kind || *row.kind == kind;
}

TestJudgement judgeWith(const TestModel& test, const JudgementCriteria& criteria,
                        const std::vector<const TestModel*>& together) {
    TestJudgement judgement;
    const Context context{test, criteria, together};
    for (const RuleRow& row : kRules) {
        if (!concerns(row, test.kind())) {
            continue;
        }
        if (std::optional<CheckResult> check = row.check(context)) {
            // The name is set here because a check function does not know which row called it;
            // checkResistance serves two.
            check->rule = std::string(row.rule);
            judgement.checks.push_back(std::move(*check));
        }
    }
    // Must follow the loop, as it reads the verdicts of all checks gathered.
    judgement.verdict = Judgement::overallVerdict(judgement.checks);
    return judgement;
}

// Ohms in the scale that gives the fewest digits before the decimal comma: 1,2346 MΩ, 12,000 µΩ.
std::string ohmsText(double ohms) {
    static constexpr std::array<UnitScaleEnum, 7> kScales{
        UnitScaleEnum::tera, UnitScaleEnum::giga,  UnitScaleEnum::mega,  UnitScaleEnum::kilo,
        UnitScaleEnum::one,  UnitScaleEnum::milli, UnitScaleEnum::micro,
    };
    UnitScaleEnum scale = UnitScaleEnum::one;
    // Zero reaches none of the scales and would end as micro, so it keeps the plain ohm.
    if (ohms != 0.0) {
        scale = UnitScaleEnum::micro;
        // The scales run from largest to smallest and the first one the value reaches wins. 0.0045
        // Ω is below one ohm but reaches milli, giving 4.5 mΩ. The sign is ignored, and anything
        // under one micro-ohm stays in micro.
        for (UnitScaleEnum candidate : kScales) {
            if (std::abs(ohms) >= unitScaleFactor(candidate)) {
                scale = candidate;
                break;
            }
        }
    }
    return UnitFormatHelper::format(ohms, scale, UnitEnum::ohms);
}

std::string quantityText(double value, Quantity quantity) {
    switch (quantity) {
        case Quantity::ohms:
            return ohmsText(value);
        case Quantity::percent:
            return NumberExtension::getUnitPercentTwoDecimal(value);
        case Quantity::ratio:
            return NumberExtension::getTwoDecimals(value);
        case Quantity::none:
            break;
    }
    return "--";
}

}  // namespace

std::string CheckResult::title() const {
    // The first row with the name decides, whatever its kind. A name the table does not hold is
    // returned as it is, so the title is not lost.
    for (const RuleRow& row : kRules) {
        if (row.rule == rule) {
            return std::string(row.title);
        }
    }
    return rule;
}

std::string CheckResult::valueText() const {
    // Recognized by name, so the rule must be filled in before the text is asked for.
    if (rule == "continuity") {
        return verdict == VerdictEnum::pass ? "OK" : "Falha";
    }
    return value ? quantityText(*value, quantity) : std::string("--");
}

std::string CheckResult::limitText() const {
    if (!limit) {
        return "--";
    }
    // Value and limit go through the same formatter, but each picks its own ohm scale: a value in
    // mΩ may stand beside a limit in Ω.
    const std::string text = quantityText(*limit, quantity);
    switch (comparison) {
        case Comparison::atLeast:
            return "≥ " + text;
        case Comparison::atMost:
            return "≤ " + text;
        case Comparison::within:
            return "± " + text;
        case Comparison::none:
            break;
    }
    return text;
}

Json CheckResult::toJson() const {
    Json json = Json::object();
    json["rule"] = rule;
    // An absent number is written as null and its key is kept, so readers can tell "no value" from
    // zero.
    json["value"] = value ? Json(*value) : Json(nullptr);
    json["limit"] = limit ? Json(*limit) : Json(nullptr);
    json["verdict"] = enumName(verdict);
    json["basis"] = basis;
    return json;
}

namespace Judgement {

VerdictEnum overallVerdict(const std::vector<CheckResult>& checks) {
    const auto any = [&](VerdictEnum verdict) {
        return std::any_of(checks.begin(), checks.end(), [verdict](const CheckResult& check) {
            return check.verdict == verdict;
        });
    };
    // The order of this list is the ranking. Pass, attention and not applicable together give
    // attention; a single failure outweighs everything. Not applicable is left for an empty list
    // or one where nothing could be judged.
    for (VerdictEnum verdict : {VerdictEnum::fail, VerdictEnum::attention, VerdictEnum::pass}) {
        if (any(verdict)) {
            return verdict;
        }
    }
    return VerdictEnum::notApplicable;
}

// Null tests are dropped so that checks can follow each pointer without testing it. The pointers
// are borrowed from `tests`, which must outlive the result.
static std::vector<const TestModel*> judgedTogether(const std::vector<TestPtr>& tests) {
    std::vector<const TestModel*> together;
    for (const TestPtr& test : tests) {
        if (test)
            together.push_back(test.get());
    }
    return together;
}

std::vector<TestJudgement> judgeTests(const std::vector<TestPtr>& tests,
                                      const JudgementCriteria& criteria) {
    const std::vector<const TestModel*> together = judgedTogether(tests);
    std::vector<TestJudgement> judgements;
    judgements.reserve(tests.size());
    for (const TestPtr& test : tests) {
        // A null test still gets an empty judgement, so that result i belongs to test i.
        judgements.push_back(test ? judgeWith(*test, criteria, together) : TestJudgement{});
    }
    return judgements;
}

TestJudgement judgeTestAmong(const std::vector<TestPtr>& tests, std::size_t index,
                             const JudgementCriteria& criteria) {
    // at() throws std::out_of_range for an index past the end. The judgement equals the one
    // judgeTests gives at this index, since the whole batch is still compared, but the other
    // tests' rules are not run.
    const TestPtr& test = tests.at(index);
    return test ? judgeWith(*test, criteria, judgedTogether(tests)) : TestJudgement{};
}

// Empty means that a date is missing or unusable, which callers must not take for expired. The day
// of the test is what counts, not today, so an old test keeps its answer after the calibration has
// run out.
std::optional<bool> calibrationInForce(const TestModel& test) {
    std::optional<QDateTime> expiry;
    if (test.device && test.device->calibration) {
        expiry = test.device->calibration->nextCalibrationAt;
    }
    // A log without a date holds zero, which reads as the first instant of 1970.
    if (!expiry || !expiry->isValid() || expiry->toMSecsSinceEpoch() <= 0 || !test.createdAt ||
        !test.createdAt->isValid()) {
        return std::nullopt;
    }
    // Dates as both are shown: a certificate is valid through its expiry day.
    return test.createdAt->date() <= expiry->date();
}

TestJudgement judgeTest(const TestModel& test, const JudgementCriteria& criteria) {
    // The list holds the test alone, so the pole comparison finds fewer than two readings and
    // comes out as not applicable.
    return judgeWith(test, criteria, {&test});
}

// Runs one rule without the others. An empty result can mean an unknown name, a rule of another
// kind, or a check that has no place in this test.
std::optional<CheckResult> judgeRule(const TestModel& test, std::string_view rule,
                                     const JudgementCriteria& criteria) {
    const TestModel* const alone[] = {&test};
    const Context context{test, criteria, alone};
    for (const RuleRow& row : kRules) {
        // The name is not enough: "resistance" has a row for each of two kinds, and the kind
        // settles which one applies.
        if (row.rule != rule || !concerns(row, test.kind()))
            continue;
        std::optional<CheckResult> check = row.check(context);
        if (check)
            check->rule = std::string(row.rule);
        return check;
    }
    return std::nullopt;
}

// Lists what may be judged for a kind, which can be more than a given test yields: phases B and C
// are named even though a single-phase test leaves them out. The views point at the table's
// literals and stay valid for the whole run.
std::vector<std::string_view> rulesOf(DeviceTypeEnum kind) {
    std::vector<std::string_view> rules;
    for (const RuleRow& row : kRules) {
        if (concerns(row, kind))
            rules.push_back(row.rule);
    }
    return rules;
}

// Shows only the limits the kind's rules read, as label and text pairs ready for display. The
// calibration rule has no limit and so adds no row.
std::vector<std::pair<std::string, std::string>> criteriaRows(const JudgementCriteria& criteria,
                                                              DeviceTypeEnum kind) {
    const auto ohmsOrDashes = [](const std::optional<double>& ohms) {
        return ohms ? ohmsText(*ohms) : std::string("--");
    };
    switch (kind) {
        case DeviceTypeEnum::megohmmeter: {
            const InsulationCriteria& insulation = criteria.insulation;
            std::vector<std::pair<std::string, std::string>> rows{
                {"Norma", std::string(enumDisplay(insulation.standard))},
                {"Classe de isolamento", std::string(enumName(insulation.insulationClass))},
            };
            // The winding has no part in the NETA minimum, so it is shown for IEEE 43 only.
            if (insulation.standard == InsulationStandardEnum::ieee43) {
                rows.emplace_back("Enrolamento", std::string(enumDisplay(insulation.winding)));
            }
            rows.emplace_back("Tensão nominal", insulation.ratedVoltageKv
                                                    ? plain(*insulation.ratedVoltageKv) + " kV"
                                                    : std::string("--"));
            return rows;
        }
        case DeviceTypeEnum::ttr:
            return {{"Tolerância da relação", "± " + NumberExtension::getUnitPercentTwoDecimal(
                                                         criteria.turnsRatio.tolerancePercent)}};
        case DeviceTypeEnum::microohmmeter:
            return {{"Resistência máxima", ohmsOrDashes(criteria.lowResistance.maxOhms)},
                    {"Desequilíbrio entre polos",
                     plain(criteria.lowResistance.poleImbalancePercent) + " %"}};
        case DeviceTypeEnum::milliohmmeter:
            return {{"Resistência máxima", ohmsOrDashes(criteria.lowResistance.maxOhms)}};
        case DeviceTypeEnum::groundMeter:
            // The ground limit is a plain number and always present; it converts to an optional
            // here, so the dashes cannot appear.
            return {{"Resistência máxima", ohmsOrDashes(criteria.ground.maxOhms)}};
    }
    // Each known kind returns above; this covers a value outside the enum's names.
    return {};
}

}  // namespace Judgement

}  // namespace zelmor
