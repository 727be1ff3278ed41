/*
 * Builds page blocks from pieces of painting, cuts them for page breaks and works out the column
 * widths of tables. The building methods append pieces, with their vertical extents, to a content
 * that copies of a block share until one of them is changed. Splitting looks for the lowest
 * permitted cut and returns two parts that share that content but show different stretches of it.
 * Painting goes through the pieces and draws what belongs to the part's stretch. Tables are laid
 * out separately, by measuring their texts.
 */
#include "report/pdf_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "report/app_pdf_text_styles.h"

namespace zelmor {

namespace {

// Positions are sums of whole and half points and of line pitches; the tolerance only absorbs
// the rounding of those sums.
constexpr double kCutEpsilon = 1e-6;

}  // namespace

// Without a paint function the block only reserves height: it has no content, so it cannot be
// split and adds nothing when placed in another block.
PdfBlock::PdfBlock(double height, Paint paint) : _height(height) {
    if (paint) {
        Piece piece;
        piece.bottom = height;
        piece.paint = std::move(paint);
        own().pieces.push_back(std::move(piece));
    }
}

// Copy on write: content that another block also holds is cloned before it is changed. Methods
// that add to a block must go through here, or they would alter its copies and the other parts of
// a cut block.
PdfBlock::Content& PdfBlock::own() {
    if (!_content) {
        _content = std::make_shared<Content>();
    } else if (_content.use_count() > 1) {
        _content = std::make_shared<Content>(*_content);
    }
    return *_content;
}

PdfBlock& PdfBlock::place(const PdfBlock& child, double x, double y) {
    if (child._cut) {
        // A part of a cut block is painted as it stands, never cut again inside another block.
        return place(PdfBlock(child.height(),
                              [child](QPainter& painter) { child.paint(painter, QPointF()); }),
                     x, y);
    }
    if (!child._content)
        return *this;
    const QPointF offset(x, y);
    Content& content = own();
    // The child's pieces are copied flat into this block, so later changes to the child do not
    // reach it. Origin and rectangle are both moved, since which of them is used depends on the
    // kind of piece.
    for (Piece piece : child._content->pieces) {
        piece.top += y;
        piece.bottom += y;
        piece.origin += offset;
        piece.rect.translate(offset);
        content.pieces.push_back(std::move(piece));
    }
    if (!child._content->breaks.empty()) {
        for (double at : child._content->breaks)
            content.breaks.push_back(at + y);
        // The child's breaks may fall between those already here, and the search for a cut needs
        // them sorted.
        std::sort(content.breaks.begin(), content.breaks.end());
    }
    return *this;
}

PdfBlock& PdfBlock::addPaint(Paint paint) {
    if (paint) {
        Piece piece;
        // Painting of unknown extent: no cut may pass through it.
        piece.bottom = std::numeric_limits<double>::infinity();
        piece.paint = std::move(paint);
        own().pieces.push_back(std::move(piece));
    }
    return *this;
}

// The rectangle is in the block's coordinates, and a frame never forbids a cut.
PdfBlock& PdfBlock::addFrame(const QRectF& rect, FramePaint paint) {
    if (paint) {
        Piece piece;
        piece.kind = Piece::Kind::frame;
        piece.top = rect.top();
        piece.bottom = rect.bottom();
        piece.rect = rect;
        piece.frame = std::move(paint);
        own().pieces.push_back(std::move(piece));
    }
    return *this;
}

PdfBlock& PdfBlock::addLines(std::shared_ptr<const PdfTextLines> lines, const QPointF& topLeft,
                             double width, const QColor& colour, double margin,
                             Qt::Alignment alignment) {
    // A text without lines adds no piece, so the cut search and the painting need not handle one.
    if (lines && lines->lineCount() > 0) {
        Piece piece;
        piece.kind = Piece::Kind::lines;
        piece.top = topLeft.y();
        piece.bottom = topLeft.y() + lines->height();
        piece.origin = topLeft;
        piece.lines = std::move(lines);
        piece.width = width;
        piece.colour = colour;
        piece.margin = margin;
        piece.alignment = alignment;
        own().pieces.push_back(std::move(piece));
    }
    return *this;
}

// Inserting at the upper bound keeps the list sorted for the binary search in lowestCutBelow. The
// block's height is not changed.
PdfBlock& PdfBlock::addBreak(double y) {
    std::vector<double>& breaks = own().breaks;
    breaks.insert(std::upper_bound(breaks.begin(), breaks.end(), y), y);
    return *this;
}

bool PdfBlock::allowsCut(double y) const {
    for (const Piece& piece : _content->pieces) {
        if (y <= piece.top + kCutEpsilon || y >= piece.bottom - kCutEpsilon)
            continue;
        if (piece.kind == Piece::Kind::whole)
            return false;
        if (piece.kind == Piece::Kind::lines) {
            const double lines = (y - piece.top) / piece.lines->pitch();
            if (std::abs(lines - std::round(lines)) > 1e-6)
                return false;
        }
    }
    return true;
}

// The lowest place to cut at (by its position in the whole block) whose margin still ends at or
// above `limit`, among the breaks between rows and the gaps between text lines.
std::optional<PdfBlock::Cut> PdfBlock::lowestCutBelow(double limit) const {
    double below = std::min(limit, to()) - kCutEpsilon;  // candidates lie strictly above this
    // Each round takes the lowest candidate above `below`. If a piece forbids it, the search goes
    // on strictly above that place, so it ends with a permitted cut or with no candidates left.
    for (;;) {
        std::optional<Cut> best;
        auto consider = [&](double y, double margin) {
            // The cut must lie below the part's start, otherwise the first part would be empty and
            // repeated splitting would make no progress.
            if (y > from() + kCutEpsilon && y < below && y + margin <= limit + kCutEpsilon &&
                (!best || y > best->y)) {
                best = Cut{y, margin};
            }
        };
        const std::vector<double>& breaks = _content->breaks;
        auto at = std::lower_bound(breaks.begin(), breaks.end(), below);
        if (at != breaks.begin())
            consider(*std::prev(at), 0);
        for (const Piece& piece : _content->pieces) {
            if (piece.kind != Piece::Kind::lines)
                continue;
            const double pitch = piece.lines->pitch();
            const double highest = std::min(below, limit - piece.margin + kCutEpsilon);
            // Counts the whole lines that fit, at most all but the last, as a cut must leave a
            // line on each side. Ten lines from 10 with pitch 12, margin 6 and limit 60: the cut
            // may be at 54 at most, (54 - 10) / 12 gives 3 lines, so it falls at 46.
            double count = std::min(std::floor((highest - piece.top) / pitch),
                                    static_cast<double>(piece.lines->lineCount() - 1));
            if (count >= 1 && piece.top + count * pitch >= below)
                --count;
            if (count >= 1)
                consider(piece.top + count * pitch, piece.margin);
        }
        if (!best)
            return std::nullopt;
        if (allowsCut(best->y))
            return best;
        below = best->y - kCutEpsilon;
    }
}

std::optional<std::pair<PdfBlock, PdfBlock>> PdfBlock::split(double room) const {
    if (!_content || room <= _lead)
        return std::nullopt;
    // The room also has to hold the margin this part already carries at its top, so that is taken
    // off the limit.
    const std::optional<Cut> cut = lowestCutBelow(from() + room - _lead);
    if (!cut)
        return std::nullopt;
    // Both parts copy the block's fields but share its pieces. Cutting a block 140 high at 46 with
    // margin 6 gives 46 + 6 = 52 and 140 - 46 + 6 = 100: together 12 more than before, one margin
    // on each side of the cut. The rest keeps the original bottom margin and can be split again.
    PdfBlock head = *this;
    head._cut = true;
    head._from = from();
    head._to = cut->y;
    head._trail = cut->margin;
    head._height = _lead + (cut->y - from()) + cut->margin;
    PdfBlock rest = *this;
    rest._cut = true;
    rest._from = cut->y;
    rest._to = to();
    rest._lead = cut->margin;
    rest._height = _height - (_lead + (cut->y - from())) + cut->margin;
    return std::pair{std::move(head), std::move(rest)};
}

void PdfBlock::paint(QPainter& painter, QPointF origin) const {
    if (!_content)
        return;
    // The stretch of the whole block this part shows, frames' margins included.
    const double top = _cut ? _from - _lead : -std::numeric_limits<double>::infinity();
    const double bottom = _cut ? _to + _trail : std::numeric_limits<double>::infinity();
    // Moves the part's top, its leading margin included, to the origin: a part starting at 46 with
    // a lead of 6 is shifted up by 40, so its first line lands 6 below the origin.
    const QPointF shift = origin - QPointF(0, _cut ? _from - _lead : 0);
    for (const Piece& piece : _content->pieces) {
        if (piece.kind == Piece::Kind::whole) {
            // Painted only by the part that contains the whole piece; it is never clipped.
            if (_cut && (piece.top < _from - kCutEpsilon || piece.bottom > _to + kCutEpsilon))
                continue;
            painter.save();
            painter.translate(shift + piece.origin);
            piece.paint(painter);
            painter.restore();
        } else if (piece.kind == Piece::Kind::frame) {
            QRectF rect = piece.rect;
            // Trimmed to the part with its margins, so the frame function receives a complete
            // rectangle on each page.
            rect.setTop(std::max(rect.top(), top));
            rect.setBottom(std::min(rect.bottom(), bottom));
            // A negative height means the frame lies outside this part, and a frame trimmed to
            // nothing is dropped too. A rule that has no height of its own is kept.
            if (rect.height() < -kCutEpsilon ||
                (_cut && rect.height() <= kCutEpsilon && piece.rect.height() > kCutEpsilon))
                continue;
            painter.save();
            painter.translate(shift);
            piece.frame(painter, rect);
            painter.restore();
        } else {
            const double pitch = piece.lines->pitch();
            // The lines before the part are counted and skipped: from 46, with text at 10 and
            // pitch 12, the first line drawn is number 3, counted from 0. The small tolerance
            // keeps a rounding error from turning 3 into 4. `last` is exclusive.
            const int first =
                _cut ? static_cast<int>(std::ceil((_from - piece.top) / pitch - 1e-6)) : 0;
            const int last = _cut ? static_cast<int>(std::floor((_to - piece.top) / pitch + 1e-6))
                                  : piece.lines->lineCount();
            if (std::max(first, 0) >= std::min(last, piece.lines->lineCount()))
                continue;
            painter.save();
            painter.translate(shift);
            painter.setPen(piece.colour);
            const int shown = std::max(first, 0);
            piece.lines->paint(painter, shown, last, piece.origin + QPointF(0, pitch * shown),
                               piece.width, piece.alignment);
            painter.restore();
        }
    }
}

double PdfTable::estimatedHeight() const {
    if (rows.empty())
        return 0;
    // The extra row is the header: ten rows give 11 × 30 = 330. The lead and the end gap are not
    // counted.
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
    // Reads the whole table, so each measurement costs time in proportion to its rows.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const TableRows::Row row = table.rows[r];
        // Cells beyond the header's columns are ignored, and a short row simply adds nothing to
        // the columns it lacks.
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

// Measures the texts, shrinks both fonts if needed, then shares out the width. Both styles must
// have their size set in pixels, since Qt reports a pixel size of -1 for a font set in points.
PdfTableLayout PdfTableLayout::of(const PdfTable& table) {
    using PdfConstants::kContentWidth;
    PdfTableLayout layout{{}, AppPdfTextStyles::pdfGilroyBoldS(), AppPdfTextStyles::pdfGilroy()};
    const std::size_t columns = table.header.size();
    if (columns == 0)
        return layout;
    const double padding = 2 * kTableCellPadding * static_cast<double>(columns);
    std::vector<double> widest = widestTexts(table, layout.headerFont, layout.bodyFont);
    double texts = std::accumulate(widest.begin(), widest.end(), 0.0);
    // With very many columns the padding alone can exceed the content width; the minimum of 1
    // keeps the factor positive.
    const double room = std::max(kContentWidth - padding, 1.0);
    if (texts > room) {
        // One smaller size for the whole table, measured again: every text of it then fits.
        const double factor = room / texts;
        // Rounded down so that the text does not come out larger than the factor allows: texts of
        // 600 in a room of 480 give 0.8, and a size of 9 becomes 7.
        const int body =
            std::max(kSmallestTablePixelSize,
                     static_cast<int>(std::floor(layout.bodyFont.pixelSize() * factor)));
        const int header =
            std::max(kSmallestTablePixelSize,
                     static_cast<int>(std::floor(layout.headerFont.pixelSize() * factor)));
        layout.bodyFont = withPixelSize(layout.bodyFont, body);
        layout.headerFont = withPixelSize(layout.headerFont, header);
        // Measured anew because whole pixel sizes do not scale the widths by exactly the factor.
        widest = widestTexts(table, layout.headerFont, layout.bodyFont);
        texts = std::accumulate(widest.begin(), widest.end(), 0.0);
    }
    std::vector<double> weights(columns, 1);
    // Too few weights are ignored altogether, surplus ones are not read, and negative ones count
    // as 0.
    if (table.weights.size() >= columns) {
        std::transform(table.weights.begin(), table.weights.begin() + columns, weights.begin(),
                       [](int weight) { return std::max(weight, 0); });
    }
    double weightSum = std::accumulate(weights.begin(), weights.end(), 0.0);
    // Weights that are all zero would lead to a division by zero below, so the columns then share
    // equally.
    if (weightSum <= 0) {
        weights.assign(columns, 1);
        weightSum = static_cast<double>(columns);
    }
    // Example with a content width of 500 and texts of 100 and 150: the padding is 24, which
    // leaves 226. Weights 1 and 3 add 56.5 and 169.5, so the columns become 168.5 and 331.5, again
    // 500 in total.
    const double spare = kContentWidth - padding - texts;
    for (std::size_t c = 0; c < columns; ++c) {
        const double needed = widest[c] + 2 * kTableCellPadding;
        // At the smallest size a table that still does not fit is squeezed evenly.
        layout.columnWidths.push_back(spare >= 0 ? needed + spare * weights[c] / weightSum
                                                 : needed * kContentWidth / (texts + padding));
    }
    return layout;
}

}  // namespace zelmor
