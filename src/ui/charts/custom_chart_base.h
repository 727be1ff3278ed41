#pragma once

#include <QByteArray>
#include <QChartView>

#include <functional>
#include <vector>

#include "core/extensions/chart_data_model.h"

namespace zelmor {

// What the line and the column chart share: their points, the screen and picture looks, and
// the delayed picture. A chart given a picture action is a picture chart: no frame, larger
// texts, no animation; 500 ms after it is first shown, if it is still shown, has points and has
// delivered nothing yet, it captures itself as PNG and passes the bytes to the action, once.
// A chart removed or hidden before then delivers nothing.
class CustomChartBase : public QChartView {
    Q_OBJECT

public:
    static constexpr int kPictureDelayMs = 500;
    static constexpr int kAnimationMs = 500;

    const std::vector<ChartDataModel>& chartData() const { return _chartData; }
    bool isForPdfImage() const { return static_cast<bool>(_pictureAction); }
    bool hasProcessed() const { return _hasProcessed; }
    // The picture's fate is decided: delivered, failed, skipped (no points, no longer shown),
    // or the chart is not a picture chart. Emits pictureSettled() when it becomes true.
    bool isPictureSettled() const { return _pictureSettled; }

    // The chart as drawn now, at its size with a pixel ratio of 1, as PNG; empty on failure.
    QByteArray capturePng();

signals:
    void pictureSettled();

protected:
    CustomChartBase(std::vector<ChartDataModel> chartData,
                    std::function<void(QByteArray)> pictureAction, QWidget* parent);

    // Text sizes of the two variants.
    int labelPixelSize() const;
    int titlePixelSize() const;
    // Frame, background, margins and animation of the variant; called by the subclasses once
    // their series and axes are in place.
    void applyLook();
    // Fonts, colours and grid of an axis in the variant's look; an empty title is not shown.
    void styleAxis(QAbstractAxis* axis, const QString& title) const;

    void showEvent(QShowEvent* event) override;

private:
    void _deliverPicture();
    void _settle();

    std::vector<ChartDataModel> _chartData;
    std::function<void(QByteArray)> _pictureAction;
    bool _hasProcessed = false;
    bool _pictureSettled = false;
    bool _pictureScheduled = false;
};

}  // namespace zelmor
