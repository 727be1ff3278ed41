#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QPointF>

#include "core/extensions/table_rows.h"

#include "report/pdf_constants.h"

class QPainter;
class QRectF;
class QString;

namespace zelmor {

// A laid-out piece of a page: its exact height, known before anything is painted, and how to
// paint it once the composer has placed it. Blocks are built from other blocks placed at
// offsets, so a section measures itself with the very layout it paints.
class PdfBlock {
public:
    // Paints with the painter's origin at the block's top left corner.
    using Paint = std::function<void(QPainter&)>;

    PdfBlock() = default;  // empty: height 0, paints nothing
    PdfBlock(double height, Paint paint);

    double height() const { return _height; }
    void setHeight(double height) { _height = height; }
    // A block of height 0 is left out by the composer, with no gap.
    bool isEmpty() const { return _height <= 0; }

    // Adds `child`'s painting at (x, y) within this block. The height stays what it was; set it
    // when the children decide it.
    PdfBlock& place(const PdfBlock& child, double x, double y);
    // Adds painting of its own.
    PdfBlock& addPaint(Paint paint);

    // Paints the block with its top left corner at `origin`.
    void paint(QPainter& painter, QPointF origin) const;

private:
    double _height = 0;
    std::vector<std::pair<QPointF, Paint>> _parts;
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

// Draws one line of text in `box` with the painter's font, made smaller when the text is wider
// than the box: a user's long company name must be read whole, not cut off or drawn over its
// neighbour.
void drawFittedText(QPainter& painter, const QRectF& box, int flags, const QString& text);

}  // namespace zelmor
