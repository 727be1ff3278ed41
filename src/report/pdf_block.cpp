#include "report/pdf_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace zelmor {

PdfBlock::PdfBlock(double height, Paint paint) : _height(height) {
    if (paint)
        _parts.emplace_back(QPointF(0, 0), std::move(paint));
}

PdfBlock& PdfBlock::place(const PdfBlock& child, double x, double y) {
    for (const auto& [offset, paint] : child._parts) {
        _parts.emplace_back(offset + QPointF(x, y), paint);
    }
    return *this;
}

PdfBlock& PdfBlock::addPaint(Paint paint) {
    if (paint)
        _parts.emplace_back(QPointF(0, 0), std::move(paint));
    return *this;
}

void PdfBlock::paint(QPainter& painter, QPointF origin) const {
    for (const auto& [offset, paint] : _parts) {
        painter.save();
        painter.translate(origin + offset);
        paint(painter);
        painter.restore();
    }
}

double PdfTable::estimatedHeight() const {
    if (rows.empty())
        return 0;
    return PdfConstants::kTableRowHeight * static_cast<double>(rows.size() + 1);
}

namespace {
// Room kept between the text and the box's sides, and the smallest size a text is shrunk to.
constexpr double kFittedTextPadding = 3;
constexpr double kSmallestFittedPointSize = 5;
}  // namespace

void drawFittedText(QPainter& painter, const QRectF& box, int flags, const QString& text) {
    const QFont font = painter.font();
    const double room = box.width() - 2 * kFittedTextPadding;
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    if (width <= room || room <= 0) {
        painter.drawText(box, flags, text);
        return;
    }
    QFont smaller = font;
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    smaller.setPointSizeF(
        std::max(kSmallestFittedPointSize, std::floor(size * room / width * 10) / 10));
    painter.setFont(smaller);
    painter.drawText(box, flags, text);
    painter.setFont(font);
}

}  // namespace zelmor
