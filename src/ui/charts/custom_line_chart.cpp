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

std::vector<ChartDataModel> pointsOf(const LineChartSpec& spec) {
    std::vector<ChartDataModel> points;
    points.reserve(spec.values.size());
    const double step = std::max(spec.step, 1);
    for (std::size_t i = 0; i < spec.values.size(); ++i) {
        points.push_back({double(i) * step, spec.values[i]});
    }
    return points;
}

}  // namespace

CustomLineChart::CustomLineChart(LineChartSpec spec, std::function<void(QByteArray)> pictureAction,
                                 QWidget* parent)
    : CustomChartBase(pointsOf(spec), std::move(pictureAction), parent), _spec(std::move(spec)) {
    _series = new QLineSeries;
    _series->setPen(QPen(QColor(AppColors::darkRed), kLineWidth, Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    _series->setPointsVisible(false);
    _series->setPointLabelsVisible(false);
    _series->replace(ChartAxes::drawnPoints(_spec.values, _spec.step, kMaxDrawnPoints));
    chart()->addSeries(_series);

    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double value : _spec.values) {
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
        _spec.values.empty() ? 0 : double(_spec.values.size() - 1) * std::max(_spec.step, 1);
    ChartAxes::applyTicks(_axisX, ChartAxes::timeTicks(lastX, _spec.step, kMaxTimeLabels),
                          ChartAxes::timeLabel);
    const UnitScaleEnum scale = _spec.scale;
    const UnitEnum unit = _spec.unit;
    ChartAxes::applyTicks(_axisY, ChartAxes::valueTicks(low, high, kMaxValueLabels, false),
                          [scale, unit](double value) {
                              return ChartAxes::valueLabel(value, scale, unit);
                          });
    styleAxis(_axisX, _spec.xTitle);
    styleAxis(_axisY, _spec.yTitle);
    applyLook();
}

}  // namespace zelmor
