#include "ui/charts/test_chart_inputs.h"

#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "core/extensions/test_list_extension.h"

namespace zelmor {

namespace {

const QString kVoltageTitle = QStringLiteral("Tensão V");
const QString kResistanceTitle = QStringLiteral("Resistência Ω");
const QString kCurrentTitle = QStringLiteral("Corrente A");

LineChartInput lineInput(std::vector<double> values, int step, const QString& yTitle, UnitEnum unit,
                       UnitScaleEnum scale) {
    LineChartInput input;
    input.values = std::move(values);
    input.step = step;
    input.yTitle = yTitle;
    input.unit = unit;
    input.scale = scale;
    return input;
}

}  // namespace

std::optional<LineChartInput> lineChartInputFor(TestModel& test, TestChartSeriesEnum series) {
    if (auto* megohmmeter = dynamic_cast<TestMegohmmeterModel*>(&test)) {
        megohmmeter->processScale();
        switch (series) {
            case TestChartSeriesEnum::voltage:
                return lineInput(megohmmeter->voltageValues, 5, kVoltageTitle, UnitEnum::volt,
                                megohmmeter->_scaleVoltage);
            case TestChartSeriesEnum::resistance:
                return lineInput(megohmmeter->resistanceValues, 5, kResistanceTitle,
                                UnitEnum::ohms, megohmmeter->_scaleResistance);
            case TestChartSeriesEnum::current:
                return lineInput(megohmmeter->currentValues, 1, kCurrentTitle, UnitEnum::amps,
                                megohmmeter->_scaleCurrent);
        }
    }
    if (auto* microohmmeter = dynamic_cast<TestMicroohmmeterModel*>(&test)) {
        microohmmeter->processScale();
        switch (series) {
            case TestChartSeriesEnum::voltage:
                return std::nullopt;
            case TestChartSeriesEnum::resistance:
                return lineInput(microohmmeter->resistanceValues, 5, kResistanceTitle,
                                UnitEnum::ohms, microohmmeter->_scaleResistance);
            case TestChartSeriesEnum::current:
                return lineInput(microohmmeter->currentValues, 5, kCurrentTitle, UnitEnum::amps,
                                microohmmeter->_scaleCurrent);
        }
    }
    return std::nullopt;
}

ColumnChartInput mergedResistanceChartInput(const TestList& tests) {
    ColumnChartInput input;
    input.yTitle = kResistanceTitle;
    input.unit = UnitEnum::ohms;
    input.scale = UnitScaleEnum::kilo;
    for (const TestPtr& test : tests) {
        if (auto* megohmmeter = dynamic_cast<TestMegohmmeterModel*>(test.get())) {
            megohmmeter->processScale();
        }
    }
    for (const ChartDataModel& point : TestListExtension::getMegohmmeterResistanceChartPoints(tests)) {
        input.values.push_back(point.y);
        input.labels.append(QString::fromStdString(std::get<std::string>(point.x)));
    }
    return input;
}

}  // namespace zelmor
