/*
 * Lays out one column per value with a transparent Qt bar series and paints the visible columns
 * and their texts itself. The constructor fills the series, axes and value labels, all indexed
 * like the input values. On a repaint, drawForeground asks _columnSceneRect for each column's
 * place, which follows the axes' current range and the chart's current size. columnRect offers the
 * same rectangle in view coordinates.
 */
#include "ui/charts/custom_column_chart.h"

#include <QBarSet>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/charts/chart_axes.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

constexpr int kMaxValueLabels = 7;
// Share of its category that a column fills.
constexpr qreal kColumnWidth = 0.5;
constexpr qreal kLabelPadding = 6;

// A missing label becomes an empty string, so there can be fewer labels than values.
std::vector<ChartDataModel> pointsOf(const ColumnChartInput& input) {
    std::vector<ChartDataModel> points;
    points.reserve(input.values.size());
    for (std::size_t i = 0; i < input.values.size(); ++i) {
        points.push_back({input.labels.value(qsizetype(i)).toStdString(), input.values[i]});
    }
    return points;
}

}  // namespace

// The base class is initialised before _input, so pointsOf reads the input before it is moved
// from.
CustomColumnChart::CustomColumnChart(ColumnChartInput input,
                                     std::function<void(QByteArray)> pictureAction,
                                     QWidget* parent)
    : CustomChartBase(pointsOf(input), std::move(pictureAction), parent), _input(std::move(input)) {
    // Qt Charts draws square columns and its own value labels over them; the series only lays
    // the columns out, invisible, and drawForeground() paints them with rounded tops.
    auto* set = new QBarSet(QString());
    QStringList labels;
    for (std::size_t i = 0; i < _input.values.size(); ++i) {
        const double value = _input.values[i];
        // A value that is not finite enters as 0 with an empty text. It keeps its category, so the
        // later columns stay above their own names, and _columnSceneRect leaves it unpainted.
        set->append(std::isfinite(value) ? value : 0);
        labels.append(_input.labels.value(qsizetype(i)));
        _valueLabels.append(std::isfinite(value)
                                ? ChartAxes::valueLabel(value, _input.scale, _input.unit)
                                : QString());
    }
    set->setColor(Qt::transparent);
    set->setBorderColor(Qt::transparent);
    _series = new QBarSeries;
    _series->append(set);
    _series->setBarWidth(kColumnWidth);
    _series->setLabelsVisible(false);
    chart()->addSeries(_series);

    _axisX = new QBarCategoryAxis;
    // Two tests of the same name are two columns, each with its name below it.
    _axisX->append(ChartAxes::distinctLabels(labels));
    _axisX->setGridLineVisible(false);
    _axisY = new QCategoryAxis;
    // Qt needs the axes and the series in the chart before they can be attached to each other;
    // mapToPosition later relies on that attachment.
    chart()->addAxis(_axisX, Qt::AlignBottom);
    chart()->addAxis(_axisY, Qt::AlignLeft);
    _series->attachAxis(_axisX);
    _series->attachAxis(_axisY);

    // Starting from zero keeps the columns' base within the axis range, for negative values as
    // well.
    ChartAxes::applyValueAxis(_axisY, _input.values, _input.scale, _input.unit, kMaxValueLabels,
                              /*fromZero=*/true);
    styleAxis(_axisX, _input.xTitle);
    _axisX->setGridLineVisible(false);
    styleAxis(_axisY, _input.yTitle);
    applyLook();
}

QRectF CustomColumnChart::columnRect(int i) const {
    return mapFromScene(_columnSceneRect(i)).boundingRect().toRectF();
}

// Returns an empty rectangle for an index out of range or a value that is not finite, which
// callers treat as nothing to draw.
QRectF CustomColumnChart::_columnSceneRect(int i) const {
    if (i < 0 || std::size_t(i) >= _input.values.size() || !std::isfinite(_input.values[std::size_t(i)])) {
        return {};
    }
    QChart* c = chart();
    const double base = std::clamp(0.0, _axisY->min(), _axisY->max());
    const double value = std::clamp(_input.values[std::size_t(i)], _axisY->min(), _axisY->max());
    const QPointF top = c->mapToPosition(QPointF(i, value), _series);
    const QPointF bottom = c->mapToPosition(QPointF(i, base), _series);
    // Whole x values are category centres, so the distance to i + 1 is one category's width, even
    // for the last column. At 100 pixels per category the column is 50 wide, 25 to either side of
    // its centre.
    const qreal category =
        c->mapToPosition(QPointF(i + 1, base), _series).x() - bottom.x();
    const qreal width = category * kColumnWidth;
    // A negative value maps below the base, so the smaller y is taken as the top whichever end it
    // comes from.
    const QRectF sceneRect(QPointF(bottom.x() - width / 2, std::min(top.y(), bottom.y())),
                           QPointF(bottom.x() + width / 2, std::max(top.y(), bottom.y())));
    return sceneRect.intersected(c->plotArea());
}

// The painter works in scene coordinates here, hence _columnSceneRect and not columnRect. Its
// state is saved and restored so that the font and pen do not leak into later painting.
void CustomColumnChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = AppTextStyles::custom(labelPixelSize()).font();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    for (int i = 0; i < int(_input.values.size()); ++i) {
        const QRectF column = _columnSceneRect(i);
        // A value of 0 has no height, so it gets neither a column nor a text.
        if (column.isEmpty()) {
            continue;
        }
        // The radius is capped by half the width and by the full height: a column 3 pixels high
        // gets a radius of at most 3, so the curves stay within it.
        const qreal radius = std::min({AppBox::radiusMedium, column.width() / 2, column.height()});
        painter->fillPath(AppBox::roundedPath(column, radius, AppBox::Side::top),
                          QColor(AppColors::primaryRed));

        const QString& text = _valueLabels[i];
        const qreal textWidth = metrics.horizontalAdvance(text);
        const qreal textHeight = metrics.height();
        // Inside the column's top when it fits, else just above it in the text colour.
        const bool inside = textWidth + 2 * kLabelPadding <= column.width() &&
                            textHeight + 2 * kLabelPadding <= column.height();
        // With 6 pixels of padding on each side, a text 40 wide and 14 high needs a column of at
        // least 52 by 26 to go inside. The outside box is centred on the column and may be wider
        // than it.
        const QRectF box = inside ? QRectF(column.left(), column.top() + kLabelPadding,
                                           column.width(), textHeight)
                                  : QRectF(column.center().x() - textWidth / 2 - kLabelPadding,
                                           column.top() - textHeight - kLabelPadding,
                                           textWidth + 2 * kLabelPadding, textHeight);
        painter->setPen(QColor(inside ? AppColors::white : AppColors::text));
        painter->drawText(box, Qt::AlignCenter, text);
    }
    painter->restore();
}

}  // namespace zelmor
