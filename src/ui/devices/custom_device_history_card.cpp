/*
 * Splits the card between two labels in a layout and a picture and an arrow drawn by paintEvent().
 * The two halves share no geometry object: they agree only because the layout margins and the
 * painting use the same constants. refresh() copies the texts from the shared record, while the
 * picture is chosen from the record at each repaint.
 */
#include "ui/devices/custom_device_history_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/styles/styled_label.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_space.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr int kPictureSize = 66;
constexpr int kArrowSize = 32;
}  // namespace

// The device must not be null, since refresh() and paintEvent() dereference it without a check.
CustomDeviceHistoryCard::CustomDeviceHistoryCard(std::shared_ptr<DeviceModel> device,
                                                 QWidget* parent)
    : CustomClickableCard(parent), _device(std::move(device)) {
    setObjectName("deviceHistoryCard");
    setFixedHeight(kHeight);
    setMinimumWidth(300);

    _title = styledLabel({}, AppTextStyles::l().bold(), this);
    _title->setObjectName("deviceHistoryTitle");
    // Accents over capitals (MEGÔHMETRO) rise above the font's ascent; keep room for them.
    _title->setContentsMargins(0, AppSpace::s, 0, 0);
    _serial = styledLabel({}, AppTextStyles::normal(QColor(AppColors::secondaryText)), this);
    _serial->setObjectName("deviceHistorySerial");

    auto* texts = new QVBoxLayout;
    texts->setSpacing(AppSpace::s);
    // Equal stretches here and after the serial number keep the two lines centred in the fixed
    // height.
    texts->addStretch(1);
    texts->addWidget(_title);
    texts->addWidget(_serial);
    texts->addStretch(1);

    // The picture and the arrow are painted; the layout only keeps the texts clear of them.
    auto* row = new QHBoxLayout(this);
    // Each side reserves the outer gap, the painted item and an inner gap. paintEvent() places the
    // picture and the arrow from the same outer gap and sizes, so a change here must be repeated
    // there or the texts will overlap them.
    row->setContentsMargins(AppSpace::xl + kPictureSize + AppSpace::l, 0,
                            AppSpace::xl + kArrowSize + AppSpace::l, 0);
    row->addLayout(texts, 1);

    AppBox::applyCardShadow(*this);
    refresh();
}

QString CustomDeviceHistoryCard::titleOf(const DeviceModel& device) {
    // Only the kind is put in capitals; the model keeps its own spelling.
    return fromStd(enumDisplay(device.modelVersion)) + " - " +
           fromStd(enumDisplay(device.type)).toUpper();
}

void CustomDeviceHistoryCard::refresh() {
    _title->setText(titleOf(*_device));
    _serial->setText(QString::fromStdString(_device->serialNumber));
}

void CustomDeviceHistoryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPainterPath outline = AppBox::roundedPath(box, AppBox::radiusMedium);
    painter.fillPath(outline, QColor(AppColors::white));
    // The tint goes on before the picture and the arrow, so hovering colours the white ground and
    // leaves both of them unchanged.
    if (isHovered()) {
        QColor tint(AppColors::primaryRed);
        tint.setAlphaF(0.06f);
        painter.fillPath(outline, tint);
    }

    const QPixmap picture = IconHelper::pixmapFitted(
        fromStd(deviceModelImage(_device->modelVersion)), QSize(kPictureSize, kPictureSize));
    const QSizeF drawn = picture.deviceIndependentSize();
    // The fitted picture may be narrower or lower than its square, so it is centred in it: one 40
    // wide starts (66 - 40) / 2 = 13 to the right of the gap.
    painter.drawPixmap(QPointF(AppSpace::xl + (kPictureSize - drawn.width()) / 2,
                               (box.height() - drawn.height()) / 2),
                       picture);
    const QPixmap arrow = IconHelper::build(AppAssets::goto32, QColor(AppColors::secondaryText),
                                            kArrowSize, kArrowSize);
    // The arrow is built at a known size, so the constant serves for placing it: (90 - 32) / 2 =
    // 29 from the top.
    painter.drawPixmap(QPointF(box.right() - AppSpace::xl - kArrowSize,
                               (box.height() - kArrowSize) / 2),
                       arrow);
    paintFocusRing(painter, QColor(AppColors::primaryRed), AppBox::radiusMedium);
}

}  // namespace zelmor
