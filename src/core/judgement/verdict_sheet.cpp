/*
 * Flattens judged tests into spreadsheet rows, one per check, so a test's name and overall verdict
 * repeat on each of its rows. One column table pairs each heading with the function that fills its
 * cell, and both the header and the rows are written from it. A test without checks leaves no row.
 */
#include "core/judgement/verdict_sheet.h"

#include "export/xlsx_columns.h"

namespace zelmor::VerdictSheet {

namespace {

// Borrows its three parts for a single appendXlsxRow() call; it must not outlive the lists it
// points into.
struct CheckRow {
    const TestModel& test;
    const TestJudgement& judgement;
    const CheckResult& check;
};

void optionalNumber(XlsxRow& row, const std::optional<double>& value) {
    if (value) {
        row.number(*value);
    } else {
        row.empty();
    }
}

// The unit belongs to the unscaled value: 1234600 goes beside "Ω" where valueText() would read
// "1,2346 MΩ". Ratios get no unit.
std::string_view unitOf(const CheckResult& check) {
    switch (check.quantity) {
        case CheckResult::Quantity::ohms:
            return "Ω";
        case CheckResult::Quantity::percent:
            return "%";
        case CheckResult::Quantity::ratio:
        case CheckResult::Quantity::none:
            break;
    }
    return {};
}

constexpr XlsxLayout<CheckRow, 9> kLayout{{
    {"Ensaio", [](XlsxRow& row, const CheckRow& r) { row.text(r.test.name); }},
    {"Parecer do ensaio",
     [](XlsxRow& row, const CheckRow& r) { row.text(enumDisplay(r.judgement.verdict)); }},
    {"Regra", [](XlsxRow& row, const CheckRow& r) { row.text(r.check.rule); }},
    {"Verificação", [](XlsxRow& row, const CheckRow& r) { row.text(r.check.title()); }},
    {"Valor", [](XlsxRow& row, const CheckRow& r) { optionalNumber(row, r.check.value); }},
    {"Limite", [](XlsxRow& row, const CheckRow& r) { optionalNumber(row, r.check.limit); }},
    {"Unidade", [](XlsxRow& row, const CheckRow& r) { row.text(unitOf(r.check)); }},
    {"Parecer", [](XlsxRow& row, const CheckRow& r) { row.text(enumDisplay(r.check.verdict)); }},
    {"Base", [](XlsxRow& row, const CheckRow& r) { row.text(r.check.basis); }},
}};

}  // namespace

void write(const std::vector<TestPtr>& tests, const std::vector<TestJudgement>& judgements,
           XlsxSheetWriter& sheet) {
    sheet.startSheet(kSheetName);
    XlsxRow row;
    appendXlsxHeader(sheet, row, kLayout);
    // Pairs by index and stops at the shorter list.
    for (std::size_t i = 0; i < tests.size() && i < judgements.size(); ++i) {
        for (const CheckResult& check : judgements[i].checks) {
            appendXlsxRow(sheet, row, kLayout, CheckRow{*tests[i], judgements[i], check});
        }
    }
}

}  // namespace zelmor::VerdictSheet
