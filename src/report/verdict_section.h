#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/judgement/judgement_criteria.h"
#include "domain/enums/device_type_enum.h"
#include "report/pdf_block.h"

namespace zelmor {

class PdfController;
class ReportModel;

// "Parecer técnico": each test's checks after its results, and once, after the last test, the
// criteria they were judged by. Nothing is placed when the report leaves the verdicts out.
namespace VerdictSection {

// The criteria the report carries (their JSON form), or the defaults when it carries none.
JudgementCriteria criteriaOf(const ReportModel& report);

// Each test's overall verdict ("Aprovado", "Reprovado", ...), in the report's order, every test
// judged together with the others; empty when the report leaves the verdicts out.
std::vector<std::string> overallVerdictTexts(const ReportModel& report);

// The grid of a table that lists the report's tests, one row per test in the report's order,
// with a last column "Parecer" of each test's overall verdict when the report has verdicts.
PdfTable testsGrid(const ReportModel& report, std::vector<std::string> header,
                   std::vector<std::vector<std::string>> rows, std::vector<int> weights);

// The verdict of the test at `index`, judged together with every test of the report.
void placeForTest(PdfController& pdf, const ReportModel& report, std::size_t index);

// "Critérios do parecer", the limits of the report's instrument kind.
void placeCriteria(PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind);

}  // namespace VerdictSection

}  // namespace zelmor
