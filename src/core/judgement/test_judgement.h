#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/judgement/judgement_criteria.h"
#include "domain/models/test_model.h"

namespace zelmor {

enum class VerdictEnum { pass, fail, attention, notApplicable };

template <>
struct EnumTable<VerdictEnum> {
    using E = VerdictEnum;
    static constexpr std::array<EnumRow<E>, 4> rows{{
        {E::pass, "pass", 0, "Aprovado"},
        {E::fail, "fail", 1, "Reprovado"},
        {E::attention, "attention", 2, "Atenção"},
        {E::notApplicable, "notApplicable", 3, "Não aplicável"},
    }};
};
static_assert(enumRowsInDeclarationOrder<VerdictEnum>());

// One rule applied to one test: what was measured, what it was held against, the verdict and the
// rule it comes from, in words a customer can check.
struct CheckResult {
    // How the value and the limit read: ohms, percent, a plain ratio, or nothing to show.
    enum class Quantity { ohms, percent, ratio, none };
    // How the value passes: at least the limit, at most it, or within ± the limit.
    enum class Comparison { atLeast, atMost, within, none };

    std::string rule;  // "ir1min", "pi", "deviationA", ...
    Quantity quantity = Quantity::none;
    Comparison comparison = Comparison::none;
    std::optional<double> value;
    std::optional<double> limit;
    VerdictEnum verdict = VerdictEnum::notApplicable;
    std::string basis;

    // "Resistência a 1 min", "Índice de polarização (IP)", ...: what the rule checks.
    std::string title() const;
    // The value and the limit in the current locale ("1,2346 MΩ", "≥ 2,00"); "--" for none.
    std::string valueText() const;
    std::string limitText() const;
    // {"rule", "value", "limit", "verdict", "basis"}: values in ohms, percent or plain ratios.
    Json toJson() const;
};

// Every check of one test and the test's overall verdict.
struct TestJudgement {
    std::vector<CheckResult> checks;
    VerdictEnum verdict = VerdictEnum::notApplicable;
};

namespace Judgement {

// Fail when any check fails, else attention when any asks for it, else pass when any passes,
// else not applicable.
VerdictEnum overallVerdict(const std::vector<CheckResult>& checks);

// Judges tests together, in their order: rules that compare tests (the microohmmeter's pole
// imbalance) compare these. Rules that do not concern a test (a third phase of a single-phase
// transformer) give it no check; rules that concern it but lack a figure or a limit give
// "not applicable" with the reason in the basis.
std::vector<TestJudgement> judgeTests(const std::vector<TestPtr>& tests,
                                      const JudgementCriteria& criteria);
// The test at `index` judged among `tests`, as judgeTests judges it, without judging the others:
// a report places one test's verdict at a time.
TestJudgement judgeTestAmong(const std::vector<TestPtr>& tests, std::size_t index,
                             const JudgementCriteria& criteria);
// The calibration rule without its texts: whether the instrument's certificate was in force on
// the test's day (through its expiry day); none when the log does not say.
std::optional<bool> calibrationInForce(const TestModel& test);
// One test on its own.
TestJudgement judgeTest(const TestModel& test, const JudgementCriteria& criteria);

// One rule applied to one test alone; none when the rule does not concern the test's kind or
// the test (the list of a whole day's tests asks only whether the calibration was in force).
std::optional<CheckResult> judgeRule(const TestModel& test, std::string_view rule,
                                     const JudgementCriteria& criteria);

// The rule names of an instrument kind, in the order their checks are listed.
std::vector<std::string_view> rulesOf(DeviceTypeEnum kind);

// The criteria an instrument kind's tests are judged by, as label and value texts
// ("Norma", "IEEE 43-2013 (máquinas rotativas)"), for printing beside the verdicts.
std::vector<std::pair<std::string, std::string>> criteriaRows(const JudgementCriteria& criteria,
                                                              DeviceTypeEnum kind);

}  // namespace Judgement

}  // namespace zelmor
