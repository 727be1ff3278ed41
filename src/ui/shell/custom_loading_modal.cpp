#include "ui/shell/custom_loading_modal.h"

#include <QConicalGradient>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/shell/shell_palette.h"

namespace zelmor {

LoadingRing::LoadingRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize, kSize);
    _turn = new QVariantAnimation(this);
    _turn->setStartValue(0.0);
    _turn->setEndValue(360.0);
    _turn->setDuration(1000);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _angle = value.toDouble();
        update();
    });
}

// The animation runs only while the ring is on screen.
void LoadingRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _turn->start();
}

void LoadingRing::hideEvent(QHideEvent* event) {
    _turn->stop();
    QWidget::hideEvent(event);
}

void LoadingRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double kStroke = 6;
    const QRectF box = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    // The gradient turns with the ring: grey at its tail, red at its head.
    QConicalGradient gradient(box.center(), -_angle);
    gradient.setColorAt(0.0, shell::kBrandRed);
    gradient.setColorAt(0.25, shell::kRingGrey);
    gradient.setColorAt(1.0, shell::kBrandRed);
    QPen pen(QBrush(gradient), kStroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Three quarters of a circle, so the turning shows.
    painter.drawArc(box, static_cast<int>(-_angle * 16), 270 * 16);
}

CustomLoadingModal::CustomLoadingModal(const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName("customLoadingModal");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new LoadingRing(this), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    _message = new QLabel(message, this);
    _message->setObjectName("loadingMessage");
    _message->setTextFormat(Qt::PlainText);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    QFont messageFont = _message->font();
    messageFont.setPixelSize(18);
    _message->setFont(messageFont);
    _message->setStyleSheet("color: white;");
    column->addWidget(_message);
    column->addStretch(1);

    setGeometry(parent->rect());
    parent->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

QString CustomLoadingModal::message() const {
    return _message->text();
}

void CustomLoadingModal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 178));  // 70 % dim
}

bool CustomLoadingModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// Everything that reaches the overlay stops here, so the screen underneath stays untouched.
void CustomLoadingModal::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void CustomLoadingModal::wheelEvent(QWheelEvent* event) {
    event->accept();
}
void CustomLoadingModal::keyPressEvent(QKeyEvent* event) {
    event->accept();
}
bool CustomLoadingModal::focusNextPrevChild(bool) {
    return true;
}

}  // namespace zelmor
