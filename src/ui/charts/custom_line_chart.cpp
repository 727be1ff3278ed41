#include "ui/charts/custom_line_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/charts/chart_axes.h"
#include "ui/styles/app_colors.h"

namespace zelmor {

namespace {

// Enough labels to read the axis, few enough that "00:00:00" never collides.
constexpr int kMaxTimeLabels = 10;
constexpr int kMaxValueLabels = 7;
constexpr qreal kLineWidth = 2;

std::vector<ChartDataModel> pointsOf(const LineChartInput& input) {
    std::vector<ChartDataModel> points;
    points.reserve(input.values.size());
    const double step = std::max(input.step, 1);
    for (std::size_t i = 0; i < input.values.size(); ++i) {
        points.push_back({double(i) * step, input.values[i]});
    }
    return points;
}

}  // namespace

CustomLineChart::CustomLineChart(LineChartInput input, std::function<void(QByteArray)> pictureAction,
                                 QWidget* parent)
    : CustomChartBase(pointsOf(input), std::move(pictureAction), parent), _input(std::move(input)) {
    _series = new QLineSeries;
    _series->setPen(QPen(QColor(AppColors::darkRed), kLineWidth, Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    _series->setPointsVisible(false);
    _series->setPointLabelsVisible(false);
    _series->replace(ChartAxes::drawnPoints(_input.values, _input.step, kMaxDrawnPoints));
    chart()->addSeries(_series);

    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double value : _input.values) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }

    _axisX = new QCategoryAxis;
    _axisY = new QCategoryAxis;
    chart()->addAxis(_axisX, Qt::AlignBottom);
    chart()->addAxis(_axisY, Qt::AlignLeft);
    _series->attachAxis(_axisX);
    _series->attachAxis(_axisY);

    // Ranges and labels after attaching: attaching fits an axis to the series' own range.
    const double lastX =
        _input.values.empty() ? 0 : double(_input.values.size() - 1) * std::max(_input.step, 1);
    ChartAxes::applyTicks(_axisX, ChartAxes::timeTicks(lastX, _input.step, kMaxTimeLabels),
                          ChartAxes::timeLabel);
    const UnitScaleEnum scale = _input.scale;
    const UnitEnum unit = _input.unit;
    ChartAxes::applyTicks(_axisY, ChartAxes::valueTicks(low, high, kMaxValueLabels, false),
                          [scale, unit](double value) {
                              return ChartAxes::valueLabel(value, scale, unit);
                          });
    styleAxis(_axisX, _input.xTitle);
    styleAxis(_axisY, _input.yTitle);
    applyLook();
}

}  // namespace zelmor
