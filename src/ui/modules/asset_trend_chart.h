#pragma once

#include <QCategoryAxis>
#include <QLineSeries>
#include <QScatterSeries>

#include "core/judgement/asset_history.h"
#include "ui/charts/custom_chart_base.h"

namespace zelmor {

// One figure of an asset's history over calendar time: a point per test that has it, joined by a
// line, the tests whose change called for a look drawn again as larger red squares, and the
// verdicts' limit as a dashed line across the whole span (a TTR tolerance at + and −). The
// legend names the limit with its value, so the chart reads on paper too. One test is one
// point on a month-wide axis; hundreds keep their calendar spacing.
class AssetTrendChart : public CustomChartBase {
    Q_OBJECT

public:
    AssetTrendChart(const AssetHistory& history, std::size_t figure,
                    std::function<void(QByteArray)> pictureAction = {}, QWidget* parent = nullptr);

    QLineSeries* valueSeries() const { return _values; }
    QScatterSeries* pointSeries() const { return _points; }
    QScatterSeries* alertSeries() const { return _alerts; }
    // Null without a limit; the second only for a tolerance.
    QLineSeries* limitSeries() const { return _limit; }
    QLineSeries* lowerLimitSeries() const { return _lowerLimit; }
    QCategoryAxis* axisX() const { return _axisX; }
    QCategoryAxis* axisY() const { return _axisY; }

    // How a figure's values are labelled on the axis and in the legend: "5,00 MΩ".
    static QString axisLabel(const TrendFigure& figure, double value, double largest);

private:
    QLineSeries* _values = nullptr;
    QScatterSeries* _points = nullptr;
    QScatterSeries* _alerts = nullptr;
    QLineSeries* _limit = nullptr;
    QLineSeries* _lowerLimit = nullptr;
    QCategoryAxis* _axisX = nullptr;
    QCategoryAxis* _axisY = nullptr;
};

}  // namespace zelmor
