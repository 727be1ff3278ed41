#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QSizeF>

#include "report/pdf_block.h"
#include "report/pdf_picture.h"

namespace zelmor {

class PdfController;
class ReportModel;

// The building blocks of every report section. Each returns a laid-out block (or a table) whose
// height is exact; the composer decides where it goes.

// A (label, value) row of the key/value grids.
using PdfKeyValue = std::pair<std::string, std::string>;

// Installs the 515 × 90 header band on every page: the user company's logo (or ours), the
// report name, "Data do relatório: " with the report date, the red rule, and the model and
// serial number of the first test's instrument on the right. Returns 90.
double buildHeader(PdfController& pdf, const ReportModel& report);
// Installs the 515 × 50 footer band: our logo, the maker's web address and registration line,
// "n/N" and the grey rule. Returns 50.
double buildFooter(PdfController& pdf);

// The text in bold 12 at the block's top; always 20 high.
PdfBlock buildTitle(const std::string& text);
// A cell 257 wide at x: the label in bold on the left, the value on the right. 30 high; a value
// that does not fit one line wraps (at its own line ends, between words, inside a word only
// when the word is wider than the room) and the cell grows by whole lines.
PdfBlock buildCell(const std::string& label, const std::string& value, const QColor& background,
                   double x = 0);
// One column of cells, white and grey by turn, outlined: a row per pair, empty values included,
// each row as high as its cell (30 for one line).
PdfBlock buildKeyValueSingleGrid(const std::vector<PdfKeyValue>& pairs);
// Two columns: pairs with empty values drop out, the rest fill rows two by two (an odd last
// pair gets an empty partner). Each row as high as its taller cell (30 for one line); 0 when
// nothing is left. A grid taller than a page is cut between rows or between a value's lines.
PdfBlock buildKeyValueTwoGrid(std::vector<PdfKeyValue> pairs);
// The text wrapped in regular 9 within the content width less twice `padding`, in an outlined
// box; height is the text's height plus twice `padding`. A box taller than a page is cut
// between lines.
PdfBlock buildTextContainer(const std::string& text, double padding = 10);

struct PdfImageOptions {
    bool forceBoxResize = false;  // the box takes the fitted picture's height
    bool hasBackground = true;    // grey fill
    bool hasBorder = true;        // dark outline
};
// The picture fitted into `maximumSize` and centred in a box of `boxSize` at x. Its height is the
// box's height.
PdfBlock buildImage(const PdfPicture& picture, QSizeF boxSize, QSizeF maximumSize, double x = 0,
                    PdfImageOptions options = {});
// The title and the chart picture in a 515 × 300 box below it (320 high); empty bytes give an
// empty block and no title.
PdfBlock buildChartImageFromBytes(const std::string& title, const QByteArray& pngBytes);

// A table: a red header row, white and grey data rows, outlined, each row 30 high, its columns
// laid out by PdfTableLayout (the room left over shared by `weights`, or equally).
PdfTable buildGrid(std::vector<std::string> header, TableRows rows, std::vector<int> weights = {});

}  // namespace zelmor
