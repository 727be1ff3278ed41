#include "ui/shell/app_status_loading_page.h"

#include <algorithm>

#include <QPainter>

#include "core/helpers/resource_bytes.h"
#include "ui/shell/shell_palette.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_fonts.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

AppStatusLoadingPage::AppStatusLoadingPage(QWidget* parent) : QWidget(parent) {
    setObjectName("appStatusLoadingPage");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AppStatusLoadingPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), shell::kBrandRed);

    // The logo takes three sevenths of the width, centred between two gaps of two sevenths.
    const int logoWidth = std::max(1, width() * 3 / 7);
    const QPixmap logo = IconHelper::pixmapFitted(AppAssets::logoBig, QSize(logoWidth, height()));
    const QSizeF logoSize = logo.deviceIndependentSize();
    painter.drawPixmap(
        QPointF((width() - logoSize.width()) / 2, (height() - logoSize.height()) / 2), logo);

    // From the regular face's outlines: the font database starts only once this frame is shown.
    if (!_version) {
        const std::optional<QByteArray> face =
            resourceBytes(AppFonts::resourcePath(AppFonts::Role::regular));
        _version = TextOutline::of(face.value_or(QByteArray()), QString::fromUtf8(kVersionText),
                                   kVersionPixelSize);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((width() - _version->advance) / 2,
                      height() - kVersionBottomGap - _version->descent);
    painter.fillPath(_version->path, shell::kRingGrey);
}

}  // namespace zelmor
