#pragma once

#include <cstddef>

#include "core/judgement/judgement_criteria.h"
#include "domain/enums/device_type_enum.h"

namespace zelmor {

class PdfController;
class ReportModel;

// "Parecer técnico": each test's checks after its results, and once, after the last test, the
// criteria they were judged by. Nothing is placed when the report leaves the verdicts out.
namespace VerdictSection {

// The criteria the report carries (their JSON form), or the defaults when it carries none.
JudgementCriteria criteriaOf(const ReportModel& report);

// The verdict of the test at `index`, judged together with every test of the report.
void placeForTest(PdfController& pdf, const ReportModel& report, std::size_t index);

// "Critérios do parecer", the limits of the report's instrument kind.
void placeCriteria(PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind);

}  // namespace VerdictSection

}  // namespace zelmor
