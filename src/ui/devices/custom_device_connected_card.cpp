/*
 * Shows a device record as labels laid over a painted background. The constructor creates the
 * labels empty and refresh() fills them from the shared record, so later changes to the record
 * reach the labels only through another refresh(). The picture takes the other way: paintEvent()
 * reads the model from the record at each repaint. Hover and focus come from the base class and
 * are painted last.
 */
#include "ui/devices/custom_device_connected_card.h"

#include <QDate>
#include <QPainter>
#include <QVBoxLayout>

#include "core/judgement/calibration_validity.h"
#include "ui/styles/styled_label.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_space.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
// The texts keep clear of the picture, which takes the right part of the card.
constexpr int kTextWidth = 190;
constexpr int kPadding = 20;
}  // namespace

// The device must not be null: refresh() runs at the end of the constructor and reads through it
// unchecked.
CustomDeviceConnectedCard::CustomDeviceConnectedCard(std::shared_ptr<DeviceModel> device,
                                                     QWidget* parent)
    : CustomClickableCard(parent), _device(std::move(device)) {
    setObjectName("deviceConnectedCard");
    setFixedSize(kWidth, kHeight);

    _model = styledLabel({}, AppTextStyles::custom(30, QColor(AppColors::lightGrey)).underline(),
                         this);
    _model->setObjectName("deviceConnectedModel");
    _kind = styledLabel({}, AppTextStyles::normal(QColor(AppColors::white)), this);
    _kind->setObjectName("deviceConnectedKind");
    _serial = styledLabel({}, AppTextStyles::normal(QColor(AppColors::lightGrey)), this);
    _serial->setObjectName("deviceConnectedSerial");

    auto* column = new QVBoxLayout(this);
    // The right margin is what remains beside the texts: 349 - 20 - 190 = 139, which leaves the
    // column exactly kTextWidth wide.
    column->setContentsMargins(kPadding, kPadding, kWidth - kPadding - kTextWidth, kPadding);
    column->setSpacing(AppSpace::s);
    column->addWidget(_model);
    column->addSpacing(AppSpace::n);
    column->addWidget(_kind);
    column->addWidget(_serial);
    column->addStretch(1);
    // On a light pill, readable on the red card; the words say what the colour does.
    _calibration = styledLabel({}, AppTextStyles::xs(QColor(AppColors::fieldError)).bold(), this);
    _calibration->setObjectName("deviceConnectedCalibration");
    _calibration->setStyleSheet(
        QStringLiteral("QLabel { background: white; border-radius: 4px; padding: 2px 8px; }"));
    _calibration->hide();
    column->addWidget(_calibration, 0, Qt::AlignLeft);
    for (QLabel* label : {_model, _kind, _serial, _calibration}) {
        label->setMaximumWidth(kTextWidth);
        label->setWordWrap(true);
    }

    AppBox::applyCardShadow(*this);
    refresh();
}

void CustomDeviceConnectedCard::refresh() {
    _model->setText(fromStd(enumDisplay(_device->modelVersion)));
    _kind->setText(fromStd(enumDisplay(_device->type)));
    _serial->setText(QString::fromStdString(_device->serialNumber));
    // Judged against the date at the time of this call, so the badge changes with the calendar
    // only when refresh() runs again. Without a notice the text is emptied as well as hidden, and
    // no old warning stays in the label.
    const auto notice = CalibrationValidity::noticeFor(*_device, QDate::currentDate());
    _calibration->setText(notice ? fromStd(notice->badgeText()) : QString());
    _calibration->setVisible(notice.has_value());
}

void CustomDeviceConnectedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPainterPath outline = AppBox::roundedPath(box, AppBox::radiusMedium);
    painter.fillPath(outline, AppBox::redGradient(box));

    // The instrument stands at the right edge, as tall as the card allows.
    const QSize pictureBox(kWidth - kTextWidth - kPadding, kHeight - 2 * AppSpace::main);
    const QPixmap picture =
        IconHelper::pixmapFitted(fromStd(deviceModelImage(_device->modelVersion)), pictureBox);
    // The size in logical units, not pixels. On a high-density screen the pixmap can hold more
    // pixels than it covers, and placing it by the pixel count would shift it to the left and up.
    const QSizeF drawn = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF(box.right() - AppSpace::main - drawn.width(),
                               (box.height() - drawn.height()) / 2),
                       picture);
    // Painted after the picture, so the thin white veil (28 of 255, about 11 %) lightens the
    // picture along with the card.
    if (isHovered()) {
        painter.fillPath(outline, QColor(255, 255, 255, 28));
    }
    // Comes last so that neither the veil nor the picture covers the ring.
    paintFocusRing(painter, QColor(AppColors::white), AppBox::radiusMedium);
}

}  // namespace zelmor
