#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace zelmor {

// Draws picture charts where nobody sees them, so that their pictures exist before a report is
// written. The charts sit in a white area of 1024 × 800, one 1024 × 600 box each in a vertically
// scrolling column, 10000 to the left of the host (the host itself takes no room). 500 ms after
// it is first shown, and once every chart has delivered or given up its picture, the host is
// rendered: it drops the charts and shows nothing from then on.
class CustomHiddenChartRenderView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAreaWidth = 1024;
    static constexpr int kAreaHeight = 800;
    static constexpr int kChartHeight = 600;
    static constexpr int kOffsetX = -10000;
    static constexpr int kRenderDelayMs = 500;

    // Takes ownership of the charts (CustomLineChart or CustomColumnChart with a picture action).
    explicit CustomHiddenChartRenderView(std::vector<QWidget*> charts, QWidget* parent = nullptr);

    bool isRendered() const { return _isRendered; }
    // The white area holding the charts; null once rendered.
    QWidget* area() const { return _area; }

    QSize sizeHint() const override { return {0, 0}; }

signals:
    void rendered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _finishWhenSettled();

    std::vector<QPointer<QWidget>> _charts;
    QPointer<QWidget> _area;
    bool _delayStarted = false;
    bool _delayOver = false;
    bool _isRendered = false;
};

}  // namespace zelmor
