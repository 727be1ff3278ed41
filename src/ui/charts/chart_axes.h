#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

class QCategoryAxis;

namespace zelmor::ChartAxes {

// Where the axis labels go and the range they span.
struct Ticks {
    std::vector<double> values;
    double min = 0;
    double max = 1;
};

// Seconds as hours:minutes:seconds, "00:00:05".
QString timeLabel(double seconds);
// Two decimals, U+202F, the scale's prefix and the unit's symbol: "2,50 kV".
QString valueLabel(double value, UnitScaleEnum scale, UnitEnum unit);

// Labels of a time axis from 0 to `lastX` for samples `step` seconds apart: every sample when
// few, else a round interval that is a whole number of steps, at most `maxLabels` of them.
Ticks timeTicks(double lastX, int step, int maxLabels);
// The step of a time axis over recorded sample times: the shortest gap between two consecutive
// samples, in whole seconds, at least 1.
int sampleStep(const std::vector<double>& times);
// The time of sample i: times[i] where the chart has it, else i seconds.
inline double sampleTime(const std::vector<double>& times, std::size_t i) {
    return i < times.size() ? times[i] : static_cast<double>(i);
}
// Labels of a value axis covering [min, max] at a round interval (1, 2 or 5 × 10^n, never below
// the 0.01 that two decimals can tell apart), at most about `maxLabels`. `fromZero` keeps 0 in
// the range (columns stand on it).
Ticks valueTicks(double min, double max, int maxLabels, bool fromZero);

// Fills a category axis with one label per tick, each written at its value, and sets its range.
void applyTicks(QCategoryAxis* axis, const Ticks& ticks,
                const std::function<QString(double)>& labelOf);
// A value axis over the finite ones of `values`, labelled in `scale` and `unit` (see
// valueTicks for `maxLabels` and `fromZero`).
void applyValueAxis(QCategoryAxis* axis, const std::vector<double>& values, UnitScaleEnum scale,
                    UnitEnum unit, int maxLabels, bool fromZero);

// The points to draw for `values` taken at `times` (see sampleTime): all finite ones when there
// are at most `maxPoints`, else, slice by slice, the first, lowest, highest and last sample in x
// order, which keeps every peak and dip a pixel column can show.
QList<QPointF> drawnPoints(const std::vector<double>& values, const std::vector<double>& times,
                           int maxPoints);

// The labels made distinct for an axis that keys its categories by text: a repeated or empty
// label gets trailing zero-width spaces, which draw as nothing.
QStringList distinctLabels(const QStringList& labels);

}  // namespace zelmor::ChartAxes
