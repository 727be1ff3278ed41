/*
 * Works out where axis labels go and which samples of a long run get drawn, and writes the labels
 * onto Qt category axes. Values pass from applyValueAxis, which finds their finite range, through
 * valueTicks, which widens it to round bounds, to applyTicks, which fills the axis with text from
 * valueLabel. timeTicks returns the same Ticks structure for a time axis. The functions keep no
 * state between calls.
 */
#include "ui/charts/chart_axes.h"

#include <QCategoryAxis>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/format/unit_format_helper.h"
#include "domain/helpers/date_time_helper.h"

namespace zelmor::ChartAxes {

namespace {

// Round intervals of a time axis, in seconds.
constexpr double kRoundSeconds[] = {1,    2,    5,     10,    15,    20,    30,    60,
                                    120,  300,  600,   900,   1200,  1800,  3600,  7200,
                                    10800, 14400, 21600, 43200, 86400, 172800, 604800};

// Hundredths: the finest difference two-decimal labels show.
constexpr double kFinestValueStep = 0.01;

}  // namespace

// Rounds to the nearest whole second, so 4.6 s is labelled as 5 s.
QString timeLabel(double seconds) {
    return QString::fromStdString(
        DateTimeHelper::getStringHourFromInt(static_cast<std::int64_t>(std::llround(seconds))));
}

QString valueLabel(double value, UnitScaleEnum scale, UnitEnum unit) {
    // A tick at -0.0001 would otherwise read "-0,00".
    if (std::fabs(value) < kFinestValueStep / 2) {
        value = 0;
    }
    return QString::fromStdString(UnitFormatHelper::getScaleAndUnitFromValue(value, scale, unit));
}

// maxLabels must be at least 1: the label at 0 remains however coarse the interval gets, so the
// search below could not end with less.
Ticks timeTicks(double lastX, int step, int maxLabels) {
    step = std::max(step, 1);
    Ticks ticks;
    ticks.min = 0;
    // A lone sample still gets an axis one step long.
    ticks.max = lastX > 0 ? lastX : step;

    // Counts the label at 0 too: a maximum of 600 at interval 120 gives 5 + 1 = 6 labels.
    auto fits = [&](double interval) { return std::floor(ticks.max / interval) + 1 <= maxLabels; };
    // A whole number of steps in any case; a round time (a minute, an hour) where one fits, unless
    // only a far coarser one would.
    constexpr double kMultiples[] = {1, 2, 5};
    double fallback = step;
    // Tries step times 1, 2, 5, 10, 20, 50 and so on until the labels fit. With step 1, maximum
    // 600 and 7 labels it stops at 100.
    for (int k = 0; !fits(fallback); ++k) {
        fallback = step * kMultiples[k % 3] * std::pow(10.0, k / 3);
    }
    double interval = fallback;
    // The table ascends, so the first entry that fits is the finest, here 120 for the 600 s
    // example. With step 7 only 604800 divides evenly; over a short run that is more than ten
    // times the fallback, so the fallback stays.
    for (double round : kRoundSeconds) {
        if (std::fmod(round, step) == 0 && fits(round)) {
            if (round <= fallback * 10) {
                interval = round;
            }
            break;
        }
    }
    // The tiny tolerance keeps the last label when the repeated additions end a hair above the
    // maximum.
    for (double x = 0; x <= ticks.max + interval * 1e-9; x += interval) {
        ticks.values.push_back(x);
    }
    return ticks;
}

// For 0 to 230 and 7 labels, raw is 38.3 and magnitude 10, so the interval becomes 50 and the axis
// runs from 0 to 250 with six labels. Rounding both ends outwards can add a label beyond the
// limit.
Ticks valueTicks(double min, double max, int maxLabels, bool fromZero) {
    // applyValueAxis passes infinite bounds when it has no finite value; the axis then spans 0 to
    // 1.
    if (!std::isfinite(min) || !std::isfinite(max) || min > max) {
        min = 0;
        max = 1;
    }
    if (fromZero) {
        min = std::min(min, 0.0);
        max = std::max(max, 0.0);
    }
    if (max == min) {
        // A flat line sits in the middle of a small range around it.
        const double pad = min == 0 ? 1 : std::fabs(min) * 0.1;
        max += pad;
        min = fromZero && min == 0 ? 0 : min - pad;
    }
    const double raw = (max - min) / std::max(maxLabels - 1, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Stands when raw exceeds 5 × magnitude: 60 gives an interval of 100.
    double interval = 10 * magnitude;
    for (double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * magnitude >= raw) {
            interval = multiple * magnitude;
            break;
        }
    }
    interval = std::max(interval, kFinestValueStep);

    Ticks ticks;
    const double first = std::floor(min / interval);
    const double last = std::ceil(max / interval);
    ticks.min = first * interval;
    ticks.max = last * interval;
    // Multiplying a whole k avoids the drift that adding the interval over and over would build
    // up.
    for (double k = first; k <= last; ++k) {
        ticks.values.push_back(k * interval);
    }
    return ticks;
}

// Needs ascending values and distinct label texts, since QCategoryAxis ignores an append that
// repeats a label or does not go beyond the last value.
void applyTicks(QCategoryAxis* axis, const Ticks& ticks,
                const std::function<QString(double)>& labelOf) {
    // Old categories go first, so that the start value and the new ticks apply to an empty axis.
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(ticks.min);
    for (double value : ticks.values) {
        axis->append(labelOf(value), value);
    }
    axis->setRange(ticks.min, ticks.max);
}

void applyValueAxis(QCategoryAxis* axis, const std::vector<double>& values, UnitScaleEnum scale,
                    UnitEnum unit, int maxLabels, bool fromZero) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double value : values) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    applyTicks(axis, valueTicks(low, high, maxLabels, fromZero),
               [scale, unit](double value) { return valueLabel(value, scale, unit); });
}

// Zero marks "no gap yet". Repeated or backward times are skipped: 0, 5, 5, 7 gives gaps of 5 and
// 2, hence a step of 2.
int sampleStep(const std::vector<double>& times) {
    double shortest = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        if (gap > 0 && (shortest == 0 || gap < shortest))
            shortest = gap;
    }
    return std::max(1, static_cast<int>(std::lround(shortest)));
}

QList<QPointF> drawnPoints(const std::vector<double>& values, const std::vector<double>& times,
                           int maxPoints) {
    QList<QPointF> points;
    const std::size_t count = values.size();
    auto pointAt = [&](std::size_t i) { return QPointF(sampleTime(times, i), values[i]); };

    if (count <= std::size_t(maxPoints)) {
        points.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i) {
            if (std::isfinite(values[i])) {
                points.append(pointAt(i));
            }
        }
        return points;
    }

    // Up to four points per slice: 10000 samples with a maximum of 400 make 100 slices of 100
    // samples.
    const std::size_t slices = std::size_t(std::max(maxPoints / 4, 1));
    points.reserve(qsizetype(slices * 4));
    for (std::size_t slice = 0; slice < slices; ++slice) {
        // Scaling the bounds this way leaves no gap or overlap, and the last slice ends exactly at
        // count.
        const std::size_t begin = slice * count / slices;
        const std::size_t end = (slice + 1) * count / slices;
        // The value end means "no finite sample found"; such a slice adds no point.
        std::size_t first = end, last = end, low = end, high = end;
        for (std::size_t i = begin; i < end; ++i) {
            const double y = values[i];
            if (!std::isfinite(y)) {
                continue;
            }
            if (first == end) {
                first = low = high = i;
            }
            last = i;
            if (y < values[low]) {
                low = i;
            }
            if (y > values[high]) {
                high = i;
            }
        }
        if (first == end) {
            continue;
        }
        // One sample can fill several roles. In a steadily rising slice the first is the lowest
        // and the last the highest, so two points remain; sorting restores x order and brings
        // equal indices together for unique.
        std::size_t picked[] = {first, low, high, last};
        std::sort(std::begin(picked), std::end(picked));
        const auto unique = std::unique(std::begin(picked), std::end(picked));
        for (auto it = std::begin(picked); it != unique; ++it) {
            points.append(pointAt(*it));
        }
    }
    return points;
}

QStringList distinctLabels(const QStringList& labels) {
    QStringList result;
    QSet<QString> seen;
    for (QString label : labels) {
        // Repeats until the text is unused: a third "A" gets two invisible characters, because "A"
        // with one is already taken by the second.
        while (label.isEmpty() || seen.contains(label)) {
            label += QChar(0x200B);
        }
        seen.insert(label);
        result.append(label);
    }
    return result;
}

}  // namespace zelmor::ChartAxes
