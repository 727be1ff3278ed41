#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

#include "core/extensions/table_rows.h"

#include "report/pdf_constants.h"
#include "report/pdf_text_lines.h"

class QPainter;
class QString;

namespace zelmor {

// A laid-out piece of a page: its exact height, known before anything is painted, and how to
// paint it once the composer has placed it. Blocks are built from other blocks placed at
// offsets, so a section measures itself with the very layout it paints.
//
// A block holding a user's text may be cut between two of its lines when it is taller than a
// page: its pieces of painting say where (text lines between lines, frames anywhere, anything
// else nowhere), and split() gives the part that fits and the rest. The parts share the
// block's painting; each paints only what stands on it.
class PdfBlock {
public:
    // Paints with the painter's origin at the block's top left corner.
    using Paint = std::function<void(QPainter&)>;
    // Paints the given rectangle, or what of it stands on one part of a cut block.
    using FramePaint = std::function<void(QPainter&, const QRectF&)>;

    PdfBlock() = default;  // empty: height 0, paints nothing
    PdfBlock(double height, Paint paint);

    double height() const { return _height; }
    void setHeight(double height) { _height = height; }
    // A block of height 0 is left out by the composer, with no gap.
    bool isEmpty() const { return _height <= 0; }

    // Adds `child`'s painting at (x, y) within this block, with the places where it may be cut.
    // The height stays what it was; set it when the children decide it.
    PdfBlock& place(const PdfBlock& child, double x, double y);
    // Adds painting of its own that is never cut.
    PdfBlock& addPaint(Paint paint);
    // A rectangle (a background, an outline, a rule) painted as a whole on every part of the
    // block it reaches into: an outline cut by a page break is closed on both pages.
    PdfBlock& addFrame(const QRectF& rect, FramePaint paint);
    // Lines of text in `colour`, the first line's top left corner at `topLeft`, each within
    // `width` as `alignment` says. The block may be cut between any two of them; the frames
    // around them then keep `margin` below the last line of a part and above the first of the
    // next, as they keep it around the whole text.
    PdfBlock& addLines(std::shared_ptr<const PdfTextLines> lines, const QPointF& topLeft,
                       double width, const QColor& colour, double margin,
                       Qt::Alignment alignment = Qt::AlignLeft);
    // A place between two stacked pieces (rows of a grid) where the block may be cut.
    PdfBlock& addBreak(double y);

    // The block cut at its lowest possible place such that the first part is at most `room`
    // high: the first part and the rest. None when no cut gives a first part that fits.
    std::optional<std::pair<PdfBlock, PdfBlock>> split(double room) const;

    // Paints the block with its top left corner at `origin`.
    void paint(QPainter& painter, QPointF origin) const;

private:
    struct Piece {
        enum class Kind { whole, lines, frame };
        Kind kind = Kind::whole;
        // Vertical extent within the block.
        double top = 0;
        double bottom = 0;
        // whole: the painting's origin; lines: the first line's top left corner.
        QPointF origin;
        Paint paint;
        std::shared_ptr<const PdfTextLines> lines;
        double width = 0;
        QColor colour;
        double margin = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        QRectF rect;
        FramePaint frame;
    };
    struct Content {
        std::vector<Piece> pieces;
        std::vector<double> breaks;  // sorted
    };
    struct Cut {
        double y;
        double margin;
    };

    Content& own();
    // Where the block's own painting starts and ends (the rest of the block before and after a
    // cut belongs to other parts).
    double from() const { return _from; }
    double to() const { return _cut ? _to : _height; }
    bool allowsCut(double y) const;
    std::optional<Cut> lowestCutBelow(double limit) const;

    std::shared_ptr<Content> _content;
    double _height = 0;
    // A part of a cut block: its painting is the stretch [_from, _to) of the whole, with _lead
    // of its frames above and _trail below.
    bool _cut = false;
    double _from = 0;
    double _to = 0;
    double _lead = 0;
    double _trail = 0;
};

// A table that flows from page to page: a header row and data rows, each row 30 high. The
// composer breaks it between rows, never inside one, and repeats the header row at the top of
// every continued page. The rows are read when the table is laid out and again when each page
// is painted, never held as texts: a sample table of 65,535 rows costs what its samples cost.
struct PdfTable {
    std::vector<std::string> header;
    // Each as long as the header (a shorter row leaves its last cells empty).
    TableRows rows;
    // How the width the texts leave over is shared between the columns: by these weights, or
    // equally without them.
    std::vector<int> weights;
    // Drawn right above the header row where the table starts (a section title); keeps its
    // place with the table's first rows.
    PdfBlock lead;
    // Added to the table's end position: the extra gap a section asks below its table.
    double endGap = 0;

    // 30 × (rows + 1), or 0 without rows: what the composer's page rule looks at.
    double estimatedHeight() const;
};

// How a table is painted: each column as wide as its widest text (header or body) needs, the
// content width left over shared by the weights; one text size for the whole body and one for
// the header row, made smaller together, for the whole table, only when the texts could not
// fit the content width otherwise.
struct PdfTableLayout {
    std::vector<double> columnWidths;  // sum to the content width
    QFont headerFont;
    QFont bodyFont;

    static PdfTableLayout of(const PdfTable& table);
};

// A band painted on every page (header, footer), given the page number (from 1) and the page
// count, with the painter's origin at the band's top left corner.
using PdfBand = std::function<void(QPainter&, int pageNumber, int pageCount)>;

}  // namespace zelmor
