#pragma once

#include <string>
#include <utility>
#include <vector>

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
    std::vector<std::vector<std::string>> tableRows;
};

// Rescales the test where its kind keeps per-sample texts. The ground meter gets its
// single-test form (its screen drops the name and kind rows when several tests are open).
TestResultViewData buildTestResultViewData(TestModel& test);

}  // namespace zelmor
