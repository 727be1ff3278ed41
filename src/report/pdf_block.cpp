#include "report/pdf_block.h"

#include <QPainter>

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

}  // namespace zelmor
