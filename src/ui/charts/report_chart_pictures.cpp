#include "ui/charts/report_chart_pictures.h"

#include <initializer_list>

#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/test_chart_inputs.h"

namespace zelmor {

namespace {

// One chart picture of a test: whether the report asks for it, which series, where it goes.
struct ChartPicture {
    bool wanted;
    TestChartSeriesEnum series;
    QByteArray* target;
};

void render(TestModel& test, std::initializer_list<ChartPicture> pictures) {
    for (const ChartPicture& picture : pictures) {
        if (!picture.wanted) {
            continue;
        }
        const std::optional<LineChartInput> input = lineChartInputFor(test, picture.series);
        *picture.target = input ? renderChartPng(*input) : QByteArray();
    }
}

}  // namespace

void renderReportChartPictures(ReportModel& report) {
    using S = TestChartSeriesEnum;
    if (auto* megohmmeter = dynamic_cast<ReportMegohmmeterModel*>(&report)) {
        for (const TestPtr& test : report.tests) {
            auto& record = testAs<TestMegohmmeterModel>(*test);
            render(record,
                   {{megohmmeter->hasChartVoltage, S::voltage, &record.chartVoltageData},
                    {megohmmeter->hasChartResistance, S::resistance, &record.chartResistanceData},
                    {megohmmeter->hasChartCurrent, S::current, &record.chartCurrentData}});
        }
        // The comparison is drawn only for two or more tests; one test has nothing to compare.
        megohmmeter->chartMergedTestsData =
            megohmmeter->hasChartResistancePerTests && report.tests.size() >= 2
                ? renderChartPng(mergedResistanceChartInput(report.tests))
                : QByteArray();
    } else if (auto* microohmmeter = dynamic_cast<ReportMicroohmmeterModel*>(&report)) {
        for (const TestPtr& test : report.tests) {
            auto& record = testAs<TestMicroohmmeterModel>(*test);
            render(record,
                   {{microohmmeter->hasChartResistance, S::resistance, &record.chartResistanceData},
                    {microohmmeter->hasChartCurrent, S::current, &record.chartCurrentData}});
        }
    }
}

}  // namespace zelmor
