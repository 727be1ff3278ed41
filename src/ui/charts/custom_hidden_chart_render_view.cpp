/*
 * Hosts charts far outside the visible area until their pictures are settled, then discards them
 * and emits rendered(). The constructor builds the area and listens to the charts, and the first
 * showing starts a delay. Both the end of that delay and each pictureSettled() lead to
 * _finishWhenSettled, and whichever comes last completes the work.
 */
#include "ui/charts/custom_hidden_chart_render_view.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/charts/custom_chart_base.h"
#include "ui/styles/app_colors.h"

namespace zelmor {

CustomHiddenChartRenderView::CustomHiddenChartRenderView(std::vector<QWidget*> charts,
                                                         QWidget* parent)
    : QWidget(parent) {
    setFixedSize(0, 0);

    _area = new QWidget(this);
    _area->setObjectName("hiddenChartArea");
    _area->setAutoFillBackground(true);
    QPalette palette = _area->palette();
    palette.setColor(QPalette::Window, QColor(AppColors::white));
    _area->setPalette(palette);
    // Moved away rather than hidden: a chart that is not visible when its timer fires gives up its
    // picture.
    _area->setGeometry(kOffsetX, 0, kAreaWidth, kAreaHeight);

    auto* scroll = new QScrollArea(_area);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setGeometry(0, 0, kAreaWidth, kAreaHeight);
    auto* column = new QWidget;
    column->setPalette(palette);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* chart : charts) {
        // The fixed size is also the size of the captured image, so each picture comes out at 1024
        // × 600.
        chart->setFixedSize(kAreaWidth, kChartHeight);
        layout->addWidget(chart);
        _charts.emplace_back(chart);
        if (auto* withPicture = qobject_cast<CustomChartBase*>(chart)) {
            connect(withPicture, &CustomChartBase::pictureSettled, this,
                    &CustomHiddenChartRenderView::_finishWhenSettled);
        }
    }
    // Set once the column's layout is filled, so that the scroll area takes the full height of all
    // charts.
    scroll->setWidget(column);
}

void CustomHiddenChartRenderView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_delayStarted) {
        return;
    }
    _delayStarted = true;
    QTimer::singleShot(kRenderDelayMs, this, [this] {
        _delayOver = true;
        _finishWhenSettled();
    });
}

// A chart that settled early, such as one without points, is held back by _delayOver and picked up
// when the delay ends. Charts already destroyed, and widgets of other types, are not waited for.
void CustomHiddenChartRenderView::_finishWhenSettled() {
    if (!_delayOver || _isRendered) {
        return;
    }
    // The charts' own delays end together with ours; a chart still capturing keeps its place
    // until its picture is out.
    for (const QPointer<QWidget>& chart : _charts) {
        const auto* withPicture = qobject_cast<const CustomChartBase*>(chart.data());
        if (withPicture != nullptr && !withPicture->isPictureSettled()) {
            return;
        }
    }
    // Set first, so that a repeated call returns at once.
    _isRendered = true;
    _charts.clear();
    if (_area) {
        _area->hide();
        // Deletion is deferred because this may be running inside a signal from a chart within the
        // area.
        _area->deleteLater();
    }
    emit rendered();
}

}  // namespace zelmor
