/*
 * Builds chart specs straight from the concrete test models. The dynamic type of the test selects
 * the branch, processScale() runs on the model, and only then are its value vectors and scale
 * fields copied into a spec. Since processScale() is called on the caller's own object, a test has
 * to be passed as non-const, and the merged chart also calls it on the models its list points to.
 */
#include "ui/charts/test_chart_specs.h"

#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "core/extensions/test_list_extension.h"

namespace zelmor {

namespace {

const QString kVoltageTitle = QStringLiteral("Tensão V");
const QString kResistanceTitle = QStringLiteral("Resistência Ω");
const QString kCurrentTitle = QStringLiteral("Corrente A");

LineChartSpec lineSpec(std::vector<double> values, int step, const QString& yTitle, UnitEnum unit,
                       UnitScaleEnum scale) {
    LineChartSpec spec;
    // The parameter is already this function's own copy, so moving it on spares a second copy and
    // leaves the model's vector intact.
    spec.values = std::move(values);
    spec.step = step;
    spec.yTitle = yTitle;
    spec.unit = unit;
    spec.scale = scale;
    return spec;
}

}  // namespace

std::optional<LineChartSpec> lineChartSpecFor(TestModel& test, TestChartSeriesEnum series) {
    if (auto* megohmmeter = dynamic_cast<TestMegohmmeterModel*>(&test)) {
        // Has to come before the switch: the cases read the values and the scale as they stand
        // after this call.
        megohmmeter->processScale();
        switch (series) {
            case TestChartSeriesEnum::voltage:
                return lineSpec(megohmmeter->voltageValues, 5, kVoltageTitle, UnitEnum::volt,
                                megohmmeter->_scaleVoltage);
            case TestChartSeriesEnum::resistance:
                return lineSpec(megohmmeter->resistanceValues, 5, kResistanceTitle,
                                UnitEnum::ohms, megohmmeter->_scaleResistance);
            case TestChartSeriesEnum::current:
                // The megohmmeter's current is the one series with step 1; the others here use 5.
                return lineSpec(megohmmeter->currentValues, 1, kCurrentTitle, UnitEnum::amps,
                                megohmmeter->_scaleCurrent);
        }
    }
    if (auto* microohmmeter = dynamic_cast<TestMicroohmmeterModel*>(&test)) {
        microohmmeter->processScale();
        switch (series) {
            case TestChartSeriesEnum::voltage:
                return std::nullopt;
            case TestChartSeriesEnum::resistance:
                return lineSpec(microohmmeter->resistanceValues, 5, kResistanceTitle,
                                UnitEnum::ohms, microohmmeter->_scaleResistance);
            case TestChartSeriesEnum::current:
                return lineSpec(microohmmeter->currentValues, 5, kCurrentTitle, UnitEnum::amps,
                                microohmmeter->_scaleCurrent);
        }
    }
    // Reached by a test that is neither of the two models.
    return std::nullopt;
}

ColumnChartSpec mergedResistanceChartSpec(const TestList& tests) {
    ColumnChartSpec spec;
    spec.yTitle = kResistanceTitle;
    spec.unit = UnitEnum::ohms;
    spec.scale = UnitScaleEnum::kilo;
    // A separate pass, so that processScale() has run on every megohmmeter test before the points
    // are collected below. The cast gives null for other kinds and for an empty pointer, which are
    // skipped.
    for (const TestPtr& test : tests) {
        if (auto* megohmmeter = dynamic_cast<TestMegohmmeterModel*>(test.get())) {
            megohmmeter->processScale();
        }
    }
    for (const ChartDataModel& point : TestListExtension::getMegohmmeterResistanceChartPoints(tests)) {
        spec.values.push_back(point.y);
        spec.labels.append(QString::fromStdString(std::get<std::string>(point.x)));
    }
    return spec;
}

}  // namespace zelmor
