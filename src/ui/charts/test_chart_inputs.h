#pragma once

#include <optional>

#include "core/extensions/report_content.h"
#include "domain/models/test_model.h"
#include "ui/charts/chart_inputs.h"

namespace zelmor {

// The line chart of `series` of a megohmmeter or microohmmeter test: its values at their recorded
// times, titles, unit and scale, as every place that draws it must show it, from the test's
// scaled series. Absent when the test's kind has no such series (a microohmmeter has no voltage;
// the other kinds have no series at all). A test without samples gives an input without values.
std::optional<LineChartInput> lineChartInputFor(const TestModel& test, TestChartSeriesEnum series);

// The merged chart of several megohmmeter tests: each test's final resistance, labelled with
// its name, in list order. The values are kilo-ohms and carry the kilo scale, so the
// value axis reads kΩ. Tests of other kinds and tests without samples get no column.
ColumnChartInput mergedResistanceChartInput(const TestList& tests);

}  // namespace zelmor
