/*
 * Gives charts their common look and, for picture charts, turns the first showing into one PNG
 * delivery. showEvent starts a timer, _deliverPicture captures the chart and hands the bytes to
 * the action, and _settle announces the outcome. Delivered and settled are separate flags, because
 * a skipped or failed picture settles without being delivered. capturePng can also be called
 * directly, without touching either flag.
 */
#include "ui/charts/custom_chart_base.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

CustomChartBase::CustomChartBase(std::vector<ChartDataModel> chartData,
                                 std::function<void(QByteArray)> pictureAction, QWidget* parent)
    : QChartView(parent),
      _chartData(std::move(chartData)),
      _pictureAction(std::move(pictureAction)) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(QColor(AppColors::white));
    // Nothing to decide for a chart that makes no picture.
    _pictureSettled = !isForPdfImage();
}

int CustomChartBase::labelPixelSize() const { return isForPdfImage() ? 16 : 12; }

int CustomChartBase::titlePixelSize() const { return isForPdfImage() ? 18 : 14; }

// Needs the chart's final variant, which the picture action fixed at construction. Animation is
// off for pictures so that a capture cannot catch the series halfway through its growth.
void CustomChartBase::applyLook() {
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundBrush(QColor(AppColors::white));
    c->setPlotAreaBackgroundVisible(false);
    c->setDropShadowEnabled(false);
    if (isForPdfImage()) {
        c->setBackgroundPen(Qt::NoPen);
        c->setBackgroundRoundness(0);
        c->setAnimationOptions(QChart::NoAnimation);
    } else {
        c->setBackgroundPen(QPen(QColor(AppColors::lightGrey), 1));
        c->setBackgroundRoundness(AppBox::radiusMedium);
        c->setAnimationOptions(QChart::SeriesAnimations);
        c->setAnimationDuration(kAnimationMs);
    }
    c->setMargins(QMargins(8, 16, 32, 8));
}

void CustomChartBase::styleAxis(QAbstractAxis* axis, const QString& title) const {
    axis->setLabelsFont(AppTextStyles::s().withSize(labelPixelSize()).font());
    axis->setLabelsColor(QColor(AppColors::text));
    axis->setLinePen(QPen(QColor(AppColors::lightGrey), 1));
    axis->setGridLinePen(QPen(QColor(AppColors::lightGrey), 1, Qt::DashLine));
    axis->setMinorGridLineVisible(false);
    axis->setTitleText(title);
    axis->setTitleVisible(!title.isEmpty());
    axis->setTitleFont(AppTextStyles::custom(titlePixelSize()).font());
    axis->setTitleBrush(QColor(AppColors::text));
}

// Later showings change nothing, even if the chart was hidden before its timer fired. A chart
// without points settles right here, so pictureSettled() can be emitted while show() is still
// running.
void CustomChartBase::showEvent(QShowEvent* event) {
    QChartView::showEvent(event);
    if (!isForPdfImage() || _pictureScheduled) {
        return;
    }
    _pictureScheduled = true;
    if (_chartData.empty() || _hasProcessed) {
        _settle();
        return;
    }
    // The timer belongs to the chart: a chart destroyed before it fires delivers nothing.
    QTimer::singleShot(kPictureDelayMs, this, &CustomChartBase::_deliverPicture);
}

QByteArray CustomChartBase::capturePng() {
    if (width() <= 0 || height() <= 0) {
        return {};
    }
    // Its layout runs on posted requests, which a synchronous picture cannot wait for.
    QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
    // Activating the layout applies the pending geometry now; the scene's own posted events are
    // then flushed so that the items are up to date when painted.
    if (QGraphicsLayout* layout = chart()->layout()) {
        layout->activate();
    }
    QCoreApplication::sendPostedEvents(scene());
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.setDevicePixelRatio(1);
    image.fill(QColor(AppColors::white));
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

void CustomChartBase::_deliverPicture() {
    if (_hasProcessed || !isVisible()) {
        _settle();
        return;
    }
    const QByteArray bytes = capturePng();
    if (bytes.isEmpty()) {
        _settle();
        return;
    }
    // Set before the action runs, so that a nested call cannot deliver a second picture.
    _hasProcessed = true;
    // The action may destroy this chart; the guarded pointer shows whether its members may still
    // be touched.
    QPointer<CustomChartBase> self(this);
    _pictureAction(bytes);
    if (self) {
        _settle();
    }
}

void CustomChartBase::_settle() {
    if (_pictureSettled) {
        return;
    }
    // The flag changes before the signal, because a listener such as CustomHiddenChartRenderView
    // reads isPictureSettled() in its slot. Later calls return early, so the signal goes out at
    // most once.
    _pictureSettled = true;
    emit pictureSettled();
}

}  // namespace zelmor
