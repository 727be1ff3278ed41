/*
 * Drives the whole card from one table, kRows, which pairs each label with a function that reads
 * its value from a device. The constructor walks the table to create the widgets, and rowsOf()
 * walks it again to produce the texts, so a new row needs only a new entry. refresh() joins the
 * two by position, which holds because both follow the table's order. The picture panel is no
 * widget; paintEvent() draws it in the space the layout leaves free.
 */
#include "ui/devices/custom_device_info_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "domain/format/date_time_extension.h"
#include "domain/format/number_extension.h"
#include "ui/styles/styled_label.h"
#include "ui/kit/custom_divider.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_space.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {

constexpr int kPadding = 32;

struct InfoRow {
    const char* label;
    // A plain function pointer, which keeps the table constexpr; the lambdas below can convert to
    // it only while they capture nothing.
    std::string (*value)(const DeviceModel&);
};

// Records read from an old history may lack their sub-records; their rows stay empty.
constexpr InfoRow kRows[] = {
    {"Memória usada:",
     [](const DeviceModel& d) {
         // Without a system record this row formats 0.0 instead of staying blank.
         return NumberExtension::getUnitPercentTwoDecimal(d.system ? d.system->percentage : 0.0);
     }},
    {"Nome do dispositivo:",
     [](const DeviceModel& d) { return std::string(enumDisplay(d.type)); }},
    {"Modelo do dispositivo:",
     [](const DeviceModel& d) { return std::string(enumDisplay(d.modelVersion)); }},
    {"Número de série:", [](const DeviceModel& d) { return d.serialNumber; }},
    {"Certificado de calibração:",
     [](const DeviceModel& d) { return d.calibration ? d.calibration->certificateId : ""; }},
    {"Vencimento do certificado:",
     [](const DeviceModel& d) {
         // The sub-record is tested before its date is read, and an empty string stands in when it
         // is absent.
         return d.calibration ? DateTimeExtension::getDate(d.calibration->nextCalibrationAt)
                              : std::string();
     }},
    {"Versão do sistema do dispositivo:",
     [](const DeviceModel& d) { return d.version ? d.version->firmware.getVersion() : ""; }},
    {"Quantidade de ensaios:",
     [](const DeviceModel& d) { return std::to_string(d.testsNumber); }},
};

}  // namespace

CustomDeviceInfoCard::CustomDeviceInfoCard(std::shared_ptr<DeviceModel> device, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
    setObjectName("deviceInfoCard");
    setFixedHeight(kHeight);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    bool first = true;
    for (const InfoRow& row : kRows) {
        // The divider goes before every row except the first, so there is none above the top row
        // or below the last.
        if (!first) rows->addWidget(new CustomDivider(QColor(AppColors::lightGrey), 1, this));
        first = false;
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, AppSpace::main, 0, AppSpace::main);
        line->setSpacing(AppSpace::l);
        QLabel* label = styledLabel(QString::fromUtf8(row.label), AppTextStyles::normal(), this);
        label->setObjectName("deviceInfoLabel");
        QLabel* value =
            styledLabel({}, AppTextStyles::normal(QColor(AppColors::secondaryText)), this);
        value->setObjectName("deviceInfoValue");
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Lets the user mark and copy a value, for instance the serial number.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(label);
        line->addStretch(1);
        line->addWidget(value);
        // Equal stretch factors share the card's fixed height among the rows.
        rows->addLayout(line, 1);
        // Must stay in table order, one label for each entry, because refresh() finds the label by
        // its index.
        _values.push_back(value);
    }

    // The picture panel is painted; the stretch keeps the rows to three fifths.
    auto* split = new QHBoxLayout(this);
    split->setContentsMargins(kPadding, AppSpace::l, kPadding, AppSpace::l);
    split->setSpacing(kPadding * 2);
    split->addLayout(rows, 3);
    split->addStretch(2);
    refresh();
}

// Needs no card: everything comes from the device passed in, so the same rows can be had without
// building a widget.
std::vector<std::pair<QString, QString>> CustomDeviceInfoCard::rowsOf(const DeviceModel& device) {
    std::vector<std::pair<QString, QString>> rows;
    for (const InfoRow& row : kRows) {
        rows.emplace_back(QString::fromUtf8(row.label), QString::fromStdString(row.value(device)));
    }
    return rows;
}

void CustomDeviceInfoCard::refresh() {
    const auto rows = rowsOf(*_device);
    // The index is not checked against _values; it is in range once the constructor has added a
    // label for each table entry.
    for (std::size_t at = 0; at < rows.size(); ++at) _values[at]->setText(rows[at].second);
}

QRectF CustomDeviceInfoCard::_picturePanel() const {
    // Integer arithmetic, so the width is rounded down: a card 1001 wide gives 2002 / 5 = 400, and
    // the panel starts at 601.
    const qreal width = rect().width() * 2 / 5;
    return QRectF(rect().width() - width, 0, width, rect().height());
}

void CustomDeviceInfoCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBox::paintCard(painter, rect());

    const QRectF panel = _picturePanel();
    painter.fillPath(AppBox::roundedPath(panel, AppBox::radiusMedium, AppBox::Side::right),
                     QColor(AppColors::lightGrey));
    // Leaves a tenth of the panel free on each side. At the fixed height of 440 the picture may be
    // at most 352 high.
    const QSize pictureBox = (panel.size() * 0.8).toSize();
    const QPixmap picture =
        IconHelper::pixmapFitted(fromStd(deviceModelImage(_device->modelVersion)), pictureBox);
    const QSizeF drawn = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF(panel.center().x() - drawn.width() / 2,
                               panel.center().y() - drawn.height() / 2),
                       picture);
}

}  // namespace zelmor
