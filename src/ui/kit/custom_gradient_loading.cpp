/*
 * Draws an indeterminate ring and pairs it with an optional message. A looping animation feeds a
 * value from 0 to 1 into setPhase(), which stores it and schedules a repaint; paintEvent() then
 * gets the arc for that value from gradientRingArcAt() and converts it to Qt's angles. The arc
 * depends on the phase alone, so a frame can be drawn without the ones before it.
 */
#include "ui/kit/custom_gradient_loading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/styles/app_colors.h"

namespace zelmor {

namespace {

// The standard indeterminate motion: within one cycle the arc's head and tail each run a
// fast-out-slow-in curve over half of every 1333 ms stretch, the arc creeps on by a quarter
// turn per stretch, and the whole ring turns once every 2222 ms.
constexpr int kStretches = 2222;  // 1333 ms each
// A whole cycle holds 2222 full stretches and 1333 full turns. Both are whole numbers, so the jump
// from 1 back to 0 does not show.
constexpr int kTurns = 1333;      // 2222 ms each
constexpr double kMinSweep = 0.001;

double sawTooth(double t, int count) {
    const double scaled = t * count;
    return scaled - std::floor(scaled);
}

double fastOutSlowIn(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(t);
}

double interval(double t, double begin, double end) {
    const double local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    if (local == 0.0 || local == 1.0)
        return local;
    return fastOutSlowIn(local);
}

}  // namespace

RingArc gradientRingArcAt(double t) {
    constexpr double pi = std::numbers::pi;
    const double stretch = sawTooth(t, kStretches);
    const double head = interval(stretch, 0.0, 0.5);
    const double tail = interval(stretch, 0.5, 1.0);
    const double offset = stretch;
    const double rotation = sawTooth(t, kTurns);
    // By the end of a stretch the tail has added 1.5 pi and the offset 0.5 pi, together a full
    // turn, so the start angle does not jump when both fall back to 0.
    const double start = tail * 1.5 * pi + rotation * 2 * pi + offset * 0.5 * pi;
    // Halfway through a stretch the head is at 1 and the tail at 0, which gives the longest arc,
    // 1.5 pi or 270 degrees. After that the tail catches up and the arc shrinks to the minimum.
    const double sweep = std::max(head * 1.5 * pi - tail * 1.5 * pi, kMinSweep);
    return {start, sweep};
}

GradientLoadingRing::GradientLoadingRing(int size, QWidget* parent) : QWidget(parent) {
    setObjectName("gradientLoadingRing");
    setFixedSize(size, size);
    _turn = new QVariantAnimation(this);
    // Both ends are doubles so that the animation yields fractions; with integers it would yield
    // only 0 or 1.
    _turn->setStartValue(0.0);
    _turn->setEndValue(1.0);
    _turn->setDuration(kCycleMs);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPhase(value.toDouble()); });
}

void GradientLoadingRing::setPhase(double t) {
    _phase = t;
    update();
}

bool GradientLoadingRing::isTurning() const {
    return _turn->state() == QAbstractAnimation::Running;
}

// The animation runs only while the ring is on screen.
void GradientLoadingRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _turn->start();
}

void GradientLoadingRing::hideEvent(QHideEvent* event) {
    _turn->stop();
    QWidget::hideEvent(event);
}

void GradientLoadingRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the thicker stroke, 4 units, so the widget's edge does not clip the arc.
    const QRectF box = QRectF(rect()).adjusted(kStroke / 2, kStroke / 2, -kStroke / 2,
                                               -kStroke / 2);

    painter.setPen(QPen(QColor(AppColors::offWhite), kTrackStroke));
    painter.drawEllipse(box);

    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setColorAt(0, QColor(AppColors::lightGrey));
    shade.setColorAt(1, QColor(AppColors::primaryRed));
    painter.setPen(QPen(QBrush(shade), kStroke, Qt::SolidLine, Qt::FlatCap));
    // From the top, clockwise; Qt counts sixteenths of a degree counter-clockwise from 3 o'clock.
    const RingArc arc = gradientRingArcAt(_phase);
    constexpr double toSixteenths = 180.0 / std::numbers::pi * 16;
    // An arc start of 0 maps to 90 * 16 = 1440, the top; a start of pi / 2 maps to 1440 - 1440 =
    // 0, which is 3 o'clock.
    const int start = static_cast<int>(std::lround(90 * 16 - arc.start * toSixteenths));
    // Negative means clockwise. The smallest sweep, 0.001 radians, comes to about 0.92 sixteenths
    // and is raised to 1.
    const int span = -static_cast<int>(std::lround(std::max(arc.sweep * toSixteenths, 1.0)));
    painter.drawArc(box, start, span);
}

CustomGradientLoading::CustomGradientLoading(const QString& message, QWidget* parent)
    : QWidget(parent) {
    setObjectName("customGradientLoading");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMessageGap);
    column->addStretch(1);
    _message = new QLabel(message, this);
    _message->setObjectName("loadingMessage");
    _message->setTextFormat(Qt::PlainText);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    // A hidden label takes no room in the layout, so without a message the ring is centred alone.
    _message->setVisible(!message.isEmpty());
    setTextStyle(AppTextStyles::normal());
    column->addWidget(_message);
    _ring = new GradientLoadingRing(GradientLoadingRing::kDefaultSize, this);
    column->addWidget(_ring, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString CustomGradientLoading::message() const {
    return _message->text();
}

void CustomGradientLoading::setMessage(const QString& message) {
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
}

void CustomGradientLoading::setTextStyle(const TextStyle& style) {
    _message->setStyleSheet(style.styleSheet());
}

}  // namespace zelmor
