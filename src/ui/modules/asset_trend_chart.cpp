/*
 * Draws one figure of an asset's history against calendar time, with its limit and alerts. The
 * constructor does everything in one pass: it collects the dated values, picks a unit scale from
 * the largest magnitude, fills the series, attaches them to the axes, then sets ticks, titles and
 * legend. Series and the value axis hold scaled numbers, while the labelling function takes
 * unscaled ones, so each value is divided by the same factor on the way in and multiplied by it
 * again for its label.
 */
#include "ui/modules/asset_trend_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QLegend>
#include <QLegendMarker>

#include "domain/format/date_time_extension.h"
#include "domain/format/number_extension.h"
#include "ui/charts/chart_axes.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

constexpr int kMaxValueLabels = 7;
constexpr int kMaxDateLabels = 6;
constexpr qreal kLineWidth = 2;
constexpr qreal kPointSize = 8;
constexpr qreal kAlertSize = 14;
// Dates are plotted as milliseconds, so lengths in days are converted with this.
constexpr double kDayMs = 86'400'000.0;
// Hundreds of tests draw as a line; the points alone would be a smear.
constexpr std::size_t kMaxMarkedPoints = 60;

using Unit = TrendFigure::Unit;

// Ohms in the scale whose prefix keeps the largest value's digits before the comma few.
UnitScaleEnum scaleFor(double largest) {
    static constexpr std::array<UnitScaleEnum, 7> kScales{
        UnitScaleEnum::tera, UnitScaleEnum::giga,  UnitScaleEnum::mega,  UnitScaleEnum::kilo,
        UnitScaleEnum::one,  UnitScaleEnum::milli, UnitScaleEnum::micro,
    };
    // The scales run from largest to smallest and the first one not above the value wins: 2.5e9
    // ohms passes over tera and takes giga, which reads as 2.5.
    for (UnitScaleEnum scale : kScales) {
        if (largest >= unitScaleFactor(scale))
            return scale;
    }
    // Zero has no magnitude to choose by and stays in plain ohms; anything below one micro-ohm is
    // still written in micro.
    return largest == 0.0 ? UnitScaleEnum::one : UnitScaleEnum::micro;
}

bool isOhms(const TrendFigure& figure) {
    return figure.unit == Unit::ohms || figure.unit == Unit::ohmMetres;
}

}  // namespace

// The prefix comes from `largest`, not from the value itself, so labels given the same `largest`
// share one prefix: 5e8 beside a largest of 2e9 is labelled as 0.5 in giga. Ratios and percentages
// ignore `largest`.
QString AssetTrendChart::axisLabel(const TrendFigure& figure, double value, double largest) {
    switch (figure.unit) {
        case Unit::ohms:
        case Unit::ohmMetres: {
            const UnitScaleEnum scale = scaleFor(largest);
            const QString text =
                ChartAxes::valueLabel(value / unitScaleFactor(scale), scale, UnitEnum::ohms);
            return figure.unit == Unit::ohmMetres ? text + QStringLiteral("·m") : text;
        }
        case Unit::ratio:
            return fromStd(NumberExtension::getTwoDecimals(value));
        case Unit::percent:
            return fromStd(NumberExtension::getUnitPercentTwoDecimal(value));
    }
    return {};
}

AssetTrendChart::AssetTrendChart(const AssetHistory& history, std::size_t figure,
                                 std::function<void(QByteArray)> pictureAction, QWidget* parent)
    : CustomChartBase({}, std::move(pictureAction), parent) {
    // Figures and limits share one index; at() throws when it is out of range.
    const TrendFigure& shown = history.figures.at(figure);
    const std::optional<TrendLimit> limit = history.limits.at(figure);

    std::vector<std::pair<double, double>> points;  // (ms since the epoch, value)
    std::vector<std::pair<double, double>> alerted;
    for (const AssetHistoryEntry& entry : history.tests) {
        const std::optional<double> value = entry.values[figure];
        // A test without this figure or without a date has no place on the chart and is skipped,
        // so the line joins its neighbours directly.
        if (!value || !entry.test->createdAt)
            continue;
        const double at = double(entry.test->createdAt->toMSecsSinceEpoch());
        points.emplace_back(at, *value);
        // An alerted test is kept in both lists: it remains part of the line and gets a square as
        // well.
        if (entry.hasAlert(shown.name))
            alerted.emplace_back(at, *value);
    }

    double largest = 0.0;
    std::vector<double> range;
    for (const auto& [at, value] : points) {
        // Magnitude decides the scale, so a reading of -3e6 counts as 3e6.
        largest = std::max(largest, std::abs(value));
        range.push_back(value);
    }
    // The limit joins both the scale and the range, so its line lies inside the plot even when
    // every reading is far from it. A "within" limit stands for plus and minus the value, and
    // brings in both ends.
    if (limit) {
        largest = std::max(largest, std::abs(limit->value));
        range.push_back(limit->value);
        if (limit->comparison == CheckResult::Comparison::within)
            range.push_back(-limit->value);
    }
    // The axis is drawn in the scale's units: ticks at round numbers of MΩ, not of ohms.
    const double factor = isOhms(shown) ? unitScaleFactor(scaleFor(largest)) : 1.0;
    const auto toPoint = [factor](const std::pair<double, double>& p) {
        return QPointF(p.first, p.second / factor);
    };

    // A month either side of a lone test, a tenth of the span around several.
    double first = points.empty() ? 0.0 : points.front().first;
    // Taking the ends from front and back relies on the history being in date order, oldest first.
    double last = points.empty() ? 0.0 : points.back().first;
    // The pad is added at each end: tests 100 days apart get 5 days before and 5 after. Tests at
    // one single instant have no span and get 30 days each side, which also keeps the axis from
    // having zero width.
    const double pad = last > first ? (last - first) / 20.0 : 30 * kDayMs;
    first -= pad;
    last += pad;

    _values = new QLineSeries;
    _values->setName(fromStd(shown.title));
    _values->setPen(
        QPen(QColor(AppColors::darkRed), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    _points = new QScatterSeries;
    _points->setName(QStringLiteral("Ensaio"));
    _points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    // Beyond 60 points the markers shrink from 8 to 4, so that the line remains readable.
    _points->setMarkerSize(points.size() > kMaxMarkedPoints ? kPointSize / 2 : kPointSize);
    _points->setColor(QColor(AppColors::darkRed));
    _points->setBorderColor(QColor(AppColors::white));
    _alerts = new QScatterSeries;
    _alerts->setName(QStringLiteral("Alerta"));
    _alerts->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    _alerts->setMarkerSize(kAlertSize);
    _alerts->setColor(QColor(0xFFE8A317));
    _alerts->setBorderColor(QColor(AppColors::text));
    for (const auto& p : points) {
        // The same points go into two series, one drawing the line and the other the dots.
        _values->append(toPoint(p));
        _points->append(toPoint(p));
    }
    for (const auto& p : alerted)
        _alerts->append(toPoint(p));

    std::vector<QAbstractSeries*> all{_values, _points, _alerts};
    if (limit) {
        const QString sign = limit->comparison == CheckResult::Comparison::atLeast  ? "≥ "
                             : limit->comparison == CheckResult::Comparison::atMost ? "≤ "
                                                                                    : "± ";
        // Draws a level line across the padded span, so it runs from edge to edge and not just
        // from first to last test.
        const auto limitLine = [&](double value) {
            auto* line = new QLineSeries;
            line->setPen(QPen(QColor(AppColors::fieldError), 1.5, Qt::DashLine));
            line->append(first, value / factor);
            line->append(last, value / factor);
            return line;
        };
        _limit = limitLine(limit->value);
        // In the limit's own scale: 5 MΩ beside readings of GΩ is not "0,00 GΩ".
        _limit->setName(QStringLiteral("Limite ") + sign +
                        axisLabel(shown, limit->value, std::abs(limit->value)));
        all.push_back(_limit);
        // Only a "within" limit has a second line; otherwise _lowerLimit stays null, which the
        // legend code below checks for.
        if (limit->comparison == CheckResult::Comparison::within) {
            _lowerLimit = limitLine(-limit->value);
            all.push_back(_lowerLimit);
        }
    }

    _axisX = new QCategoryAxis;
    _axisY = new QCategoryAxis;
    chart()->addAxis(_axisX, Qt::AlignBottom);
    chart()->addAxis(_axisY, Qt::AlignLeft);
    // A series can be attached only to axes its chart already has, and only once it belongs to
    // that chart itself, hence axes first, then addSeries, then attachAxis.
    for (QAbstractSeries* series : all) {
        chart()->addSeries(series);
        series->attachAxis(_axisX);
        series->attachAxis(_axisY);
    }

    // Dates at even steps of the span, each labelled with its day.
    ChartAxes::Ticks dates;
    dates.min = first;
    dates.max = last;
    // About one label per day, held between 2 and 6. Tests two days apart span 2.2 days with the
    // pads and get 3 labels; a lone test spans 60 days and gets 6.
    const int count = std::clamp(int((last - first) / kDayMs) + 1, 2, kMaxDateLabels);
    // Each label sits in the middle of its step, away from the plot's edges: three labels stand at
    // 1/6, 3/6 and 5/6 of the span.
    for (int i = 0; i < count; ++i)
        dates.values.push_back(first + (last - first) * (i + 0.5) / count);
    ChartAxes::applyTicks(_axisX, dates, [](double ms) {
        return fromStd(DateTimeExtension::getDate(QDateTime::fromMSecsSinceEpoch(qint64(ms))));
    });

    // With neither values nor a limit the axis falls back to 0 to 1. The range is still unscaled
    // here; the factor is applied when the ticks are made.
    double low = range.empty() ? 0.0 : *std::min_element(range.begin(), range.end());
    double high = range.empty() ? 1.0 : *std::max_element(range.begin(), range.end());
    // A point on the highest or lowest value is drawn whole, clear of the plot's edge.
    const double margin = (high > low ? high - low : std::max(std::abs(high), 1e-12)) * 0.08;
    // Resistances are never drawn below zero for the room's sake.
    low = low >= 0.0 ? std::max(0.0, low - margin) : low - margin;
    // The mirror of the rule for the lower end: values that are all negative do not push the axis
    // above zero. Values from 100 to 200 have a margin of 8 and give 92 to 208; from 1 to 101 the
    // lower end stops at 0.
    high = high <= 0.0 ? std::min(0.0, high + margin) : high + margin;
    ChartAxes::Ticks values = ChartAxes::valueTicks(low / factor, high / factor, kMaxValueLabels,
                                                    /*fromZero=*/false);
    // Ticks are in scaled units, so each is multiplied back before labelling; axisLabel() then
    // divides by the same scale, as it gets the same `largest`.
    ChartAxes::applyTicks(_axisY, values, [&shown, largest, factor](double value) {
        return axisLabel(shown, value * factor, largest);
    });

    styleAxis(_axisX, QStringLiteral("Data do ensaio"));
    styleAxis(_axisY, fromStd(shown.title));
    applyLook();
    // The limit and the alerts are named in the legend; the line and its dots need no entry.
    QLegend* legend = chart()->legend();
    legend->show();
    legend->setAlignment(Qt::AlignBottom);
    legend->setFont(AppTextStyles::s().withSize(labelPixelSize()).font());
    legend->setLabelColor(QColor(AppColors::text));
    // The lower limit has no name of its own: the upper one's "±" entry speaks for both lines.
    for (QAbstractSeries* hidden :
         {static_cast<QAbstractSeries*>(_values), static_cast<QAbstractSeries*>(_lowerLimit)}) {
        if (hidden == nullptr)
            continue;
        for (QLegendMarker* marker : legend->markers(hidden))
            marker->setVisible(false);
    }
    // The alert series is added even when empty and would still have a legend entry, so that is
    // hidden when nothing is alerted.
    if (alerted.empty()) {
        for (QLegendMarker* marker : legend->markers(_alerts))
            marker->setVisible(false);
    }
}

}  // namespace zelmor
