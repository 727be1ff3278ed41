#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {

// What a line chart plots: one value per sample, already in `scale`, taken every `step` seconds.
// The sample at position i is drawn at x = i × step; the times stored with the samples are not
// used.
struct LineChartInput {
    std::vector<double> values;
    int step = 1;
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
