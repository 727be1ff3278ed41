#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/chart_data_model.h"
#include "domain/models/test_ground_meter_model.h"

namespace zelmor::TestListExtension {

using Row = std::vector<std::string>;

TestList getSavedDevice(const TestList& tests);  // present on the instrument
TestList getSavedLocal(const TestList& tests);   // present in the local tests folder
// The first test whose serial ":" number equals `idTestHardware`; nullptr when none does.
TestPtr getFromHardwareID(const TestList& tests, std::string_view idTestHardware);
bool hasLoadAllComplete(const TestList& tests);

// One row of eight texts per megohmmeter test (name, date, duration, R, V, I, DAI, P.I). Tests of other kinds are passed over.
std::vector<Row> getMegohmmeterMergedTableData(const TestList& tests);
// One row of eleven texts per ground meter test. Tests of other kinds are passed over.
std::vector<Row> getGroundMeterMergedTableData(const TestList& tests);
// One ground meter test's row of that table.
Row getGroundMeterRow(const TestGroundMeterModel& test);
// The title of the main-result column over these tests: "Rmédia" over resistance tests,
// "Resistividade" over resistivity tests, both when the table mixes them.
std::string getGroundMeterResultTitle(const TestList& tests);

// Final resistance (kΩ) of each megohmmeter test, labelled with the test name. A test without
// samples has no final resistance and gets no column, so values and labels always pair up.
std::vector<ChartDataModel> getMegohmmeterResistanceChartPoints(const TestList& tests);
std::vector<double> getMegohmmeterResistanceChartData(const TestList& tests);

}  // namespace zelmor::TestListExtension
