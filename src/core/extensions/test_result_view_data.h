#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/extensions/table_rows.h"
#include "domain/models/test_model.h"

namespace zelmor {

// What the result screen of one test shows, as texts in the current locale: the information
// card, the final results card and the sample table. Screens and the command-line companion
// both read it, so the two can never disagree.
struct TestResultViewData {
    using LabelValue = std::pair<std::string, std::string>;
    std::vector<LabelValue> info;
    std::vector<LabelValue> results;
    std::vector<std::string> tableHeader;
    // Sample rows are made when read, from the test's shared samples and series: the view may
    // outlive the record it was built from and be read on any thread.
    TableRows tableRows;
};

// The ground meter gets its single-test form (its screen drops the name and kind rows when
// several tests are open).
TestResultViewData buildTestResultViewData(const TestModel& test);

}  // namespace zelmor
