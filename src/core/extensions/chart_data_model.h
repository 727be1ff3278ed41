#pragma once

#include <string>
#include <variant>

namespace zelmor {

// One chart point: elapsed seconds on line charts, the test name on column charts.
struct ChartDataModel {
    std::variant<double, std::string> x;
    double y = 0.0;
};

}  // namespace zelmor
