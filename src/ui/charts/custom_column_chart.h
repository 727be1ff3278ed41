#pragma once

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QCategoryAxis>

#include "ui/charts/chart_inputs.h"
#include "ui/charts/custom_chart_base.h"

namespace zelmor {

// One value per test, side by side: dark red columns with rounded tops, each with its value
// written inside, labelled below with the test names in the given order.
class CustomColumnChart : public CustomChartBase {
    Q_OBJECT

public:
    explicit CustomColumnChart(ColumnChartInput input,
                               std::function<void(QByteArray)> pictureAction = {},
                               QWidget* parent = nullptr);

    const ColumnChartInput& input() const { return _input; }
    QBarSeries* series() const { return _series; }
    QBarCategoryAxis* axisX() const { return _axisX; }
    QCategoryAxis* axisY() const { return _axisY; }
    // The text written inside each column, in column order.
    const QStringList& valueLabels() const { return _valueLabels; }
    // Where column i is drawn, in the view's coordinates.
    QRectF columnRect(int i) const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    QRectF _columnSceneRect(int i) const;

    ColumnChartInput _input;
    QStringList _valueLabels;
    QBarSeries* _series = nullptr;
    QBarCategoryAxis* _axisX = nullptr;
    QCategoryAxis* _axisY = nullptr;
};

}  // namespace zelmor
