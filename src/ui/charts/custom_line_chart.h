#pragma once

#include <QCategoryAxis>
#include <QLineSeries>

#include "ui/charts/chart_inputs.h"
#include "ui/charts/custom_chart_base.h"

namespace zelmor {

// One quantity over time: a dark red line through (time i, value i), at the recorded times. The
// time axis labels round positions as hours:minutes:seconds, the value axis two decimals with the
// scale's prefix and the unit's symbol. Long runs are drawn through the lowest and highest value of
// each of a few thousand slices, which keeps the line's shape at any width a screen has while
// staying quick for 100,000 samples; chartData() keeps every point.
class CustomLineChart : public CustomChartBase {
    Q_OBJECT

public:
    // At most this many points are drawn.
    static constexpr int kMaxDrawnPoints = 4096;

    explicit CustomLineChart(LineChartInput input, std::function<void(QByteArray)> pictureAction = {},
                             QWidget* parent = nullptr);

    const LineChartInput& input() const { return _input; }
    QLineSeries* series() const { return _series; }
    QCategoryAxis* axisX() const { return _axisX; }
    QCategoryAxis* axisY() const { return _axisY; }

    // How many time labels the axis has now: as many as fit the plot's width, at most ten.
    int timeLabelCount() const { return _timeLabels; }

private:
    void _fitTimeLabels(qreal plotWidth);

    LineChartInput _input;
    int _timeLabels = 0;
    QLineSeries* _series = nullptr;
    QCategoryAxis* _axisX = nullptr;
    QCategoryAxis* _axisY = nullptr;
};

}  // namespace zelmor
