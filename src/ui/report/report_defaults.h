#pragma once

#include <string>

#include <QDate>

#include "domain/enums/enum_table.h"
#include "domain/models/report_model.h"

namespace zelmor {

// What a new report starts with, so the common report needs no typing: a name made from its
// tests, the user company and operator of the last report, and the client of the last report
// of the same asset (known, as the judging criteria know it, by the name of the first test).
namespace ReportDefaults {

// "Relatório ENSAIO 6 - 15/12/2026": the tests' names (the first ones, when there are many)
// and the day of the newest one, or of `today` when none has a date.
std::string nameFor(const TestList& tests, const QDate& today);

// The asset the report is about: its first test's name; empty without tests.
std::string assetOf(const ReportModel& report);

// The record remembered of a generated report.
Json entryOf(const ReportModel& report);

// Fills the name, the user company and operator of the newest remembered report, and the
// client of the newest one of the same asset.
void apply(ReportModel& report, const Json& remembered, const QDate& today);

// Copies the client of the newest remembered report of the report's asset, when the report has
// an asset and no client yet. True when it did.
bool applyClientOfAsset(ReportModel& report, const Json& remembered);

}  // namespace ReportDefaults

}  // namespace zelmor
