#pragma once

#include <vector>

#include <QByteArray>

#include "domain/enums/device_type_enum.h"
#include "domain/models/report_model.h"
#include "domain/models/test_model.h"

namespace zelmor {

// The time series a result screen, a report and zelmor-cli draw for one test.
enum class TestChartSeriesEnum { voltage, resistance, current };

// One switch of a report: its label in the wizard and the flag the report keeps it in.
struct ReportSwitch {
    const char* label;
    // The report's flag; the report must be of the kind the switch belongs to.
    bool* (*flag)(ReportModel& report);
    // Shown only for a report of two tests or more (the comparisons).
    bool onlyWithSeveralTests = false;

    bool isOn(const ReportModel& report) const { return *flag(const_cast<ReportModel&>(report)); }
};

// One chart picture that a report prints for each of its tests.
struct ReportTestChart {
    TestChartSeriesEnum series;
    // The title over the picture in the PDF.
    const char* title;
    // The switch that asks for it.
    const ReportSwitch* wanted;
    // Where the test record keeps the picture (PNG) until the report is composed.
    QByteArray* (*picture)(TestModel& test);

    const QByteArray& pictureOf(const TestModel& test) const {
        return *picture(const_cast<TestModel&>(test));
    }
};

// One column of a test's sample table: its title on the result screen and in the report. The
// rows are the screen's (buildTestResultViewData), read by both.
struct SampleTableColumn {
    const char* screenTitle;
    const char* reportTitle;
};

// What a report of one instrument kind holds besides the sections every report has: the
// wizard's switches, the chart pictures per test, the sample table's columns and, for the
// kinds that compare several tests, the comparison's chart. The wizard's options, the chart
// pictures, the PDF content and the result screens' tables all read it.
struct ReportKindContent {
    DeviceTypeEnum kind;
    // In the wizard's order.
    std::vector<const ReportSwitch*> switches;
    // In the order the PDF prints them.
    std::vector<ReportTestChart> testCharts;
    // Empty for the kinds without sample series.
    std::vector<SampleTableColumn> sampleColumns;
    // The switch of the full sample table; null without one.
    const ReportSwitch* sampleTable = nullptr;
    // The comparison of the final resistances of several tests: its switch, its title and where
    // the report keeps its picture; null for kinds without one.
    const ReportSwitch* mergedChart = nullptr;
    const char* mergedChartTitle = nullptr;
    QByteArray* (*mergedPicture)(ReportModel& report) = nullptr;
    // The table comparing several tests; null for kinds without one.
    const ReportSwitch* testsTable = nullptr;

    const QByteArray& mergedPictureOf(const ReportModel& report) const {
        return *mergedPicture(const_cast<ReportModel&>(report));
    }

    // The switches the wizard shows for `report` (the comparisons only with two tests or more).
    std::vector<const ReportSwitch*> switchesFor(const ReportModel& report) const;
};

// Every kind has one.
const ReportKindContent& reportKindContent(DeviceTypeEnum kind);

}  // namespace zelmor
