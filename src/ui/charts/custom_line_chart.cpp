#include "ui/charts/custom_line_chart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "ui/charts/chart_axes.h"
#include "ui/styles/app_colors.h"

namespace zelmor {

namespace {

// Enough labels to read the axis, few enough that "00:00:00" never collides; a narrow chart
// has fewer of them, each with at least this much room around it.
constexpr int kMaxTimeLabels = 10;
constexpr int kMinTimeLabels = 2;
constexpr int kTimeLabelGap = 24;
constexpr int kMaxValueLabels = 7;
constexpr qreal kLineWidth = 2;

std::vector<ChartDataModel> pointsOf(const LineChartInput& input) {
    std::vector<ChartDataModel> points;
    points.reserve(input.values.size());
    for (std::size_t i = 0; i < input.values.size(); ++i) {
        // Built in place: moving a variant that holds a double into the vector makes GCC 12
        // warn about the string alternative it does not hold.
        ChartDataModel& point = points.emplace_back();
        point.x = ChartAxes::sampleTime(input.times, i);
        point.y = input.values[i];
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
    _series->replace(ChartAxes::drawnPoints(_input.values, _input.times, kMaxDrawnPoints));
    chart()->addSeries(_series);

    _axisX = new QCategoryAxis;
    _axisY = new QCategoryAxis;
    chart()->addAxis(_axisX, Qt::AlignBottom);
    chart()->addAxis(_axisY, Qt::AlignLeft);
    _series->attachAxis(_axisX);
    _series->attachAxis(_axisY);

    // Ranges and labels after attaching: attaching fits an axis to the series' own range.
    ChartAxes::applyValueAxis(_axisY, _input.values, _input.scale, _input.unit, kMaxValueLabels,
                              /*fromZero=*/false);
    styleAxis(_axisX, _input.xTitle);
    styleAxis(_axisY, _input.yTitle);
    applyLook();
    _fitTimeLabels(0);
    // The plot's width is known only once the chart is laid out, and changes with the window:
    // a label cut to "0..." is no label.
    connect(chart(), &QChart::plotAreaChanged, this,
            [this](const QRectF& area) { _fitTimeLabels(area.width()); });
}

void CustomLineChart::_fitTimeLabels(qreal plotWidth) {
    int count = kMaxTimeLabels;
    if (plotWidth > 0) {
        const qreal labelWidth =
            QFontMetricsF(_axisX->labelsFont()).horizontalAdvance(QStringLiteral("00:00:00")) +
            kTimeLabelGap;
        count = std::clamp(int(plotWidth / labelWidth), kMinTimeLabels, kMaxTimeLabels);
    }
    if (count == _timeLabels) return;
    _timeLabels = count;
    double lastX = 0;
    for (std::size_t i = 0; i < _input.values.size(); ++i)
        lastX = std::max(lastX, ChartAxes::sampleTime(_input.times, i));
    ChartAxes::applyTicks(_axisX,
                          ChartAxes::timeTicks(lastX, ChartAxes::sampleStep(_input.times), count),
                          ChartAxes::timeLabel);
}

}  // namespace zelmor
