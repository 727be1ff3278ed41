#pragma once

#include <string_view>
#include <vector>

#include "core/judgement/test_judgement.h"
#include "domain/models/test_model.h"

namespace zelmor {

class XlsxSheetWriter;

// The workbook's "Parecer" sheet: one row per check of every test, numbers kept as numbers.
namespace VerdictSheet {

inline constexpr std::string_view kSheetName = "Parecer";

// Starts the sheet in `sheet` and writes the header and the rows of `judgements`, which belong
// to `tests` one by one.
void write(const std::vector<TestPtr>& tests, const std::vector<TestJudgement>& judgements,
           XlsxSheetWriter& sheet);

}  // namespace VerdictSheet

}  // namespace zelmor
