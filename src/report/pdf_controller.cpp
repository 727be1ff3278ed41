#include "report/pdf_controller.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>

#include "kovu_exception/kovu_errors.h"
#include "report/app_pdf_text_styles.h"

namespace zelmor {

using namespace PdfConstants;

namespace {

// Heights are sums of whole and half points; the tolerance only absorbs rounding of the sums.
constexpr double kEpsilon = 1e-6;
// Room kept between a part of a cut block and the footer band, so that the part's closing
// outline stands apart from the footer's rule.
constexpr double kCutBottomGap = 10;

// Rows `firstRow` to `lastRow` (exclusive) of a table under its header row, from the painter's
// origin, each row read from the table as it is painted. Inner borders have the row's own colour
// (red on red in the header), so only the outline shows: it is drawn once around the whole part.
void paintTableRows(QPainter& painter, const PdfTable& table, const PdfTableLayout& layout,
                    std::size_t firstRow, std::size_t lastRow) {
    const std::size_t columns = layout.columnWidths.size();
    auto paintRow = [&](const std::vector<std::string>& cells, double y, const QColor& fill) {
        double x = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF cell(x, y, layout.columnWidths[c], kTableRowHeight);
            painter.fillRect(cell, fill);
            if (c < cells.size() && !cells[c].empty()) {
                painter.drawText(cell, static_cast<int>(kStringCenter),
                                 QString::fromStdString(cells[c]));
            }
            x += layout.columnWidths[c];
        }
        return x;
    };
    painter.setFont(layout.headerFont);
    painter.setPen(Qt::white);
    const double width = paintRow(table.header, 0, pdfRedZelmor);
    painter.setFont(layout.bodyFont);
    painter.setPen(pdfBlackFont);
    for (std::size_t r = firstRow; r < lastRow; ++r) {
        const double y = kTableRowHeight * static_cast<double>(r - firstRow + 1);
        paintRow(table.rows[r], y, r % 2 == 0 ? pdfWhite : pdfGrayLight);
    }
    // Each page's part of a continued table is closed at its bottom too.
    const double height = kTableRowHeight * static_cast<double>(lastRow - firstRow + 1);
    painter.setPen(QPen(pdfBlackFont, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width, height));
    painter.drawLine(QPointF(0, kTableRowHeight), QPointF(width, kTableRowHeight));
}

// The Info dictionary of the document, as a PDF text string (UTF-16BE with its mark).
QByteArray pdfText(const QString& text) {
    QByteArray hex = "<FEFF";
    for (QChar ch : text)
        hex += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0');
    return hex + ">";
}

// QPdfWriter writes only the title and the creator into the Info dictionary. The author and the
// subject are added as an incremental update: a new Info object and a cross-reference section
// that points back to the writer's, so every reader takes the new dictionary.
void appendDocumentInfo(QByteArray& pdf, const PdfController::DocumentInfo& info) {
    static const QRegularExpression trailer(
        QStringLiteral("trailer\\s*<<(.*?)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QString tail = QString::fromLatin1(pdf.right(1024));
    const QRegularExpressionMatch end = trailer.match(tail);
    if (!end.hasMatch())
        return;
    const QRegularExpressionMatch sizeMatch = size.match(end.captured(1));
    const QRegularExpressionMatch rootMatch = root.match(end.captured(1));
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch())
        return;
    const int object = sizeMatch.captured(1).toInt();
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    const qsizetype objectOffset = pdf.size();
    pdf += QByteArray::number(object) + " 0 obj\n<<\n";
    pdf += "/Title " + pdfText(info.title) + "\n";
    pdf += "/Author " + pdfText(info.author) + "\n";
    pdf += "/Subject " + pdfText(info.subject) + "\n";
    pdf += "/Creator " + pdfText(info.creator) + "\n";
    pdf += "/Producer " + pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + "\n";
    pdf += ">>\nendobj\n";
    const qsizetype xrefOffset = pdf.size();
    pdf += "xref\n" + QByteArray::number(object) + " 1\n";
    pdf += QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
           rootMatch.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) +
           " 0 R\n/Prev " + end.captured(2).toLatin1() + "\n>>\nstartxref\n" +
           QByteArray::number(xrefOffset) + "\n%%EOF\n";
}

}  // namespace

PdfController::PdfController(std::shared_ptr<const PdfAssets> assets)
    : _assets(assets ? std::move(assets) : std::make_shared<const PdfAssets>()) {
    AppPdfTextStyles::registerFonts(*_assets);
    _pages.emplace_back();
}

PdfController::~PdfController() = default;

void PdfController::_newPage() {
    _pages.emplace_back();
    _currentPage = static_cast<int>(_pages.size()) - 1;
    _currentY = 0;
}

void PdfController::addSync(const PdfBlock& block, double spacing) {
    if (block.isEmpty())
        return;
    PdfBlock rest = block;
    if (rest.height() > availableHeight() + kEpsilon) {
        // A block a fresh page holds moves there whole. A taller one (a long remark) flows: it
        // starts here when its first lines fit, and goes on page after page.
        if (rest.height() > _internalHeight + kEpsilon) {
            if (auto parts = rest.split(availableHeight() - kCutBottomGap)) {
                _pages[_currentPage].blocks.push_back({_currentY, std::move(parts->first)});
                rest = std::move(parts->second);
            }
        }
        if (_currentY > 0 || !_pages[_currentPage].blocks.empty())
            _newPage();
        while (rest.height() > _internalHeight + kEpsilon) {
            auto parts = rest.split(_internalHeight - kCutBottomGap);
            if (!parts)
                break;  // nothing of it may be cut: it runs past the page's bottom
            _pages[_currentPage].blocks.push_back({0, std::move(parts->first)});
            rest = std::move(parts->second);
            _newPage();
        }
    }
    _pages[_currentPage].blocks.push_back({_currentY, rest});
    _currentY += rest.height() + spacing;
}

void PdfController::addBlankPage() {
    _newPage();
}

void PdfController::addBlankPageIfLessThan(double minimumHeight) {
    if (availableHeight() < minimumHeight - kEpsilon)
        _newPage();
}

void PdfController::addTableSync(PdfTable table) {
    const double estimated = table.estimatedHeight();
    if (estimated <= 0)
        return;
    if (availableHeight() < kTableBreakHeight - kEpsilon && estimated > kTableBreakHeight) {
        _newPage();
    }
    const PdfBlock lead = std::move(table.lead);
    const double endGap = table.endGap;
    const PdfTableLayout layout = PdfTableLayout::of(table);
    const auto shared =
        std::make_shared<const LaidOutTable>(LaidOutTable{std::move(table), layout});
    double y = _currentY;
    // The lead (a title) and the header row stay with the first row: when they do not fit
    // together, they start the next page together.
    if (y > 0 && y + lead.height() + 2 * kTableRowHeight > _internalHeight + kEpsilon) {
        _newPage();
        y = 0;
    }
    if (!lead.isEmpty()) {
        _pages[_currentPage].blocks.push_back({y, lead});
        y += lead.height();
    }
    std::size_t row = 0;
    for (;;) {
        row = _placeTableRows(shared, row, y);
        if (row >= shared->table.rows.size())
            break;
        _newPage();
        y = 0;
    }
    const Placed& last = _pages[_currentPage].blocks.back();
    _currentY = last.y + last.block.height() + endGap + kDefaultSpacing;
}

std::size_t PdfController::_placeTableRows(const std::shared_ptr<const LaidOutTable>& table,
                                           std::size_t firstRow, double top) {
    const std::size_t remaining = table->table.rows.size() - firstRow;
    const double room = _internalHeight - top - kTableRowHeight;
    auto fitting =
        static_cast<std::size_t>(std::max(0.0, std::floor((room + kEpsilon) / kTableRowHeight)));
    // A header row is never left alone at a page's bottom; a fresh page always takes at least
    // one row, so a table always ends.
    if (fitting == 0) {
        if (top > 0)
            return firstRow;
        fitting = 1;
    }
    const std::size_t count = std::min(remaining, fitting);
    const std::size_t lastRow = firstRow + count;
    const double height = kTableRowHeight * static_cast<double>(count + 1);
    PdfBlock segment(height, [table, firstRow, lastRow](QPainter& painter) {
        paintTableRows(painter, table->table, table->layout, firstRow, lastRow);
    });
    _pages[_currentPage].blocks.push_back({top, std::move(segment)});
    return lastRow;
}

QByteArray PdfController::toPdf() const {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom), QPageLayout::Point));
        writer.setTitle(_info.title);
        writer.setCreator(_info.creator);
        QPainter painter(&writer);
        // A writer that did not start would give a file without pages, saved as a report.
        if (!painter.isActive())
            throw StateError("the PDF writer could not start");
        painter.setRenderHint(QPainter::Antialiasing, true);
        const int count = pageCount();
        for (int page = 0; page < count; ++page) {
            if (page > 0)
                writer.newPage();
            if (_header) {
                painter.save();
                _header(painter, page + 1, count);
                painter.restore();
            }
            for (const Placed& placed : _pages[page].blocks) {
                placed.block.paint(painter, QPointF(0, _headerSize + placed.y));
            }
            if (_footer) {
                painter.save();
                painter.translate(0, kClientHeight - _footerSize);
                _footer(painter, page + 1, count);
                painter.restore();
            }
        }
        if (!painter.end() || !bytes.startsWith("%PDF-"))
            throw StateError("the PDF writer could not finish the document");
    }
    appendDocumentInfo(bytes, _info);
    return bytes;
}

}  // namespace zelmor
