/*
 * Adds verdicts to a report as a last column in a grid of tests, a section for one test and a
 * closing list of the criteria. Each takes its criteria from criteriaOf, so what is printed
 * matches what the tests were judged by. Nothing is added when `hasVerdict` is false. No judgement
 * is kept between calls; each one judges the report's tests again.
 */
#include "report/verdict_section.h"

#include <string>
#include <vector>

#include "core/judgement/test_judgement.h"
#include "domain/models/report_model.h"
#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"
#include "report/report_pdf_service.h"

namespace zelmor::VerdictSection {

namespace {

// A title, the table's header and a first row stay together.
constexpr double kMinHeight = 120;

}  // namespace

JudgementCriteria criteriaOf(const ReportModel& report) {
    // The criteria were checked where they were chosen (the criteria dialog, the command line's
    // file); a record that does not read is judged by the defaults rather than lost.
    try {
        return report.verdictCriteria.is_null()
                   ? JudgementCriteria{}
                   : JudgementCriteria::fromJson(report.verdictCriteria);
    } catch (const std::exception&) {
        return JudgementCriteria{};
    }
}

// An empty result is how testsGrid learns to leave the verdict column out.
std::vector<std::string> overallVerdictTexts(const ReportModel& report) {
    std::vector<std::string> texts;
    if (!report.hasVerdict) {
        return texts;
    }
    for (const TestJudgement& judgement : Judgement::judgeTests(report.tests, criteriaOf(report))) {
        texts.emplace_back(enumDisplay(judgement.verdict));
    }
    return texts;
}

PdfTable testsGrid(const ReportModel& report, std::vector<std::string> header,
                   std::vector<std::vector<std::string>> rows, std::vector<int> weights) {
    const std::vector<std::string> verdicts = overallVerdictTexts(report);
    if (!verdicts.empty()) {
        header.emplace_back("Parecer");
        // Empty weights stay empty: a lone 2 would be one weight for several columns.
        if (!weights.empty()) {
            // As wide as the widest two-unit column: "Não aplicável" fits on one line.
            weights.push_back(2);
        }
        // Rows pair with verdicts by index, so they must follow the order of `report.tests`. Three
        // rows with two verdicts give the third an empty cell, which keeps each row as long as the
        // widened header.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].push_back(i < verdicts.size() ? verdicts[i] : std::string());
        }
    }
    return buildGrid(std::move(header), TableRows(std::move(rows)), std::move(weights));
}

void placeForTest(PdfController& pdf, const ReportModel& report, std::size_t index) {
    if (!report.hasVerdict || index >= report.tests.size()) {
        return;
    }
    const TestJudgement judgement =
        Judgement::judgeTestAmong(report.tests, index, criteriaOf(report));
    std::vector<std::vector<std::string>> rows;
    std::string bases;
    for (const CheckResult& check : judgement.checks) {
        rows.push_back({check.title(), check.valueText(), check.limitText(),
                        std::string(enumDisplay(check.verdict))});
        // The line end goes before each entry but the first, so two checks give "A: x\nB: y" with
        // none left at the end.
        bases += (bases.empty() ? "" : "\n") + check.title() + ": " + check.basis;
    }
    pdf.addBlankPageIfLessThan(kMinHeight);
    pdf.addSync(ReportPdfService::titled(
        "Parecer técnico",
        buildKeyValueSingleGrid(
            {{"Parecer do ensaio", std::string(enumDisplay(judgement.verdict))}})));
    // A test without checks still gets this table, with its header and no rows; only the bases
    // below are left out.
    PdfTable table = buildGrid({"Verificação", "Valor", "Limite", "Parecer"},
                               TableRows(std::move(rows)), {4, 2, 2, 2});
    pdf.addTableSync(std::move(table));
    if (!bases.empty()) {
        pdf.addSync(ReportPdfService::titled("Fundamentos", buildTextContainer(bases)));
    }
}

void placeCriteria(PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind) {
    if (!report.hasVerdict) {
        return;
    }
    // For a null or unreadable record these rows show the defaults, since those are what the tests
    // were judged by.
    std::vector<PdfKeyValue> rows;
    for (auto& [label, value] : Judgement::criteriaRows(criteriaOf(report), kind)) {
        rows.emplace_back(std::move(label), std::move(value));
    }
    pdf.addBlankPageIfLessThan(kMinHeight);
    pdf.addSync(ReportPdfService::titled("Critérios do parecer", buildKeyValueSingleGrid(rows)));
}

}  // namespace zelmor::VerdictSection
