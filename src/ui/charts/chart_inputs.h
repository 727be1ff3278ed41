#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {

// What a line chart plots: one value per sample, already in `scale`, each at the time the log
// recorded for it (seconds from the start of the run). Sample i is drawn at x = times[i]; a
// chart given no times (or fewer than values) takes its samples to be one second apart.
struct LineChartInput {
    std::vector<double> values;
    std::vector<double> times;
    QString xTitle = QStringLiteral("Duração (minutos/segundos)");
    QString yTitle;
    UnitEnum unit = UnitEnum::volt;
    UnitScaleEnum scale = UnitScaleEnum::one;
};

// What a column chart compares: one value per column (already in `scale`) with its label, in
// order. The value axis and the columns' own labels read the value in `scale` and `unit`.
struct ColumnChartInput {
    std::vector<double> values;
    QStringList labels;
    QString xTitle;
    QString yTitle;
    UnitEnum unit = UnitEnum::ohms;
    UnitScaleEnum scale = UnitScaleEnum::one;
};

}  // namespace zelmor
