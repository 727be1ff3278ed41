#include "ui/shell/app_status_loading_page.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/shell/shell_palette.h"

namespace zelmor {

AppStatusLoadingPage::AppStatusLoadingPage(QWidget* parent) : QWidget(parent) {
    setObjectName("appStatusLoadingPage");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AppStatusLoadingPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), shell::kBrandRed);

    // The logo takes three sevenths of the width, centred between two gaps of two sevenths.
    const double logoWidth = width() * 3.0 / 7.0;
    QFont logoFont = font();
    logoFont.setBold(true);
    logoFont.setPixelSize(100);
    const double naturalWidth = QFontMetricsF(logoFont).horizontalAdvance("ZELMOR");
    logoFont.setPixelSize(std::max(8, static_cast<int>(100 * logoWidth / naturalWidth)));
    painter.setFont(logoFont);
    painter.setPen(Qt::white);
    const QRectF logoBox(width() * 2.0 / 7.0, 0, logoWidth, height());
    painter.drawText(logoBox, Qt::AlignCenter, QStringLiteral("ZELMOR"));

    QFont versionFont = font();
    versionFont.setPixelSize(14);
    painter.setFont(versionFont);
    painter.setPen(shell::kRingGrey);
    const double textHeight = QFontMetricsF(versionFont).height();
    painter.drawText(QRectF(0, height() - 20 - textHeight, width(), textHeight), Qt::AlignCenter,
                     QString::fromUtf8(kVersionText));
}

}  // namespace zelmor
