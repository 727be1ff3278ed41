#include "ui/shell/app_status_loading_page.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/shell/shell_palette.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/icon_helper.h"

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
    const int logoWidth = std::max(1, width() * 3 / 7);
    const QPixmap logo = IconHelper::pixmapFitted(AppAssets::logoBig, QSize(logoWidth, height()));
    const QSizeF logoSize = logo.deviceIndependentSize();
    painter.drawPixmap(
        QPointF((width() - logoSize.width()) / 2, (height() - logoSize.height()) / 2), logo);

    QFont versionFont = font();
    versionFont.setPixelSize(14);
    painter.setFont(versionFont);
    painter.setPen(shell::kRingGrey);
    const double textHeight = QFontMetricsF(versionFont).height();
    painter.drawText(QRectF(0, height() - 20 - textHeight, width(), textHeight), Qt::AlignCenter,
                     QString::fromUtf8(kVersionText));
}

}  // namespace zelmor
