#include "report/pdf_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "report/app_pdf_text_styles.h"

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

// Room kept on each side of a table cell's text, and the smallest text a table is shrunk to.
constexpr double kTableCellPadding = 6;
constexpr int kSmallestTablePixelSize = 5;

// The width each column's widest text needs in these fonts.
std::vector<double> widestTexts(const PdfTable& table, const QFont& headerFont,
                                const QFont& bodyFont) {
    const std::size_t columns = table.header.size();
    std::vector<double> widest(columns, 0);
    const QFontMetricsF header(headerFont);
    const QFontMetricsF body(bodyFont);
    for (std::size_t c = 0; c < columns; ++c) {
        widest[c] = header.horizontalAdvance(QString::fromStdString(table.header[c]));
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const TableRows::Row row = table.rows[r];
        for (std::size_t c = 0; c < std::min(columns, row.size()); ++c) {
            if (!row[c].empty()) {
                widest[c] =
                    std::max(widest[c], body.horizontalAdvance(QString::fromStdString(row[c])));
            }
        }
    }
    return widest;
}

QFont withPixelSize(QFont font, int size) {
    font.setPixelSize(size);
    return font;
}

}  // namespace

PdfTableLayout PdfTableLayout::of(const PdfTable& table) {
    using PdfConstants::kContentWidth;
    PdfTableLayout layout{{}, AppPdfTextStyles::pdfGilroyBoldS(), AppPdfTextStyles::pdfGilroy()};
    const std::size_t columns = table.header.size();
    if (columns == 0)
        return layout;
    const double padding = 2 * kTableCellPadding * static_cast<double>(columns);
    std::vector<double> widest = widestTexts(table, layout.headerFont, layout.bodyFont);
    double texts = std::accumulate(widest.begin(), widest.end(), 0.0);
    const double room = std::max(kContentWidth - padding, 1.0);
    if (texts > room) {
        // One smaller size for the whole table, measured again: every text of it then fits.
        const double factor = room / texts;
        const int body =
            std::max(kSmallestTablePixelSize,
                     static_cast<int>(std::floor(layout.bodyFont.pixelSize() * factor)));
        const int header =
            std::max(kSmallestTablePixelSize,
                     static_cast<int>(std::floor(layout.headerFont.pixelSize() * factor)));
        layout.bodyFont = withPixelSize(layout.bodyFont, body);
        layout.headerFont = withPixelSize(layout.headerFont, header);
        widest = widestTexts(table, layout.headerFont, layout.bodyFont);
        texts = std::accumulate(widest.begin(), widest.end(), 0.0);
    }
    std::vector<double> weights(columns, 1);
    if (table.weights.size() >= columns) {
        std::transform(table.weights.begin(), table.weights.begin() + columns, weights.begin(),
                       [](int weight) { return std::max(weight, 0); });
    }
    double weightSum = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (weightSum <= 0) {
        weights.assign(columns, 1);
        weightSum = static_cast<double>(columns);
    }
    const double spare = kContentWidth - padding - texts;
    for (std::size_t c = 0; c < columns; ++c) {
        const double needed = widest[c] + 2 * kTableCellPadding;
        // At the smallest size a table that still does not fit is squeezed evenly.
        layout.columnWidths.push_back(spare >= 0 ? needed + spare * weights[c] / weightSum
                                                 : needed * kContentWidth / (texts + padding));
    }
    return layout;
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
