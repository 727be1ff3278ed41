#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>

namespace zelmor::testing {

// A PDF read back by poppler-utils, an independent reader.

// One word of `pdftotext -bbox-layout`, in points from the page's top left corner.
struct PdfWord {
    int page = 0;  // from 1
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    QString text;
};

// One line of words as poppler groups them.
struct PdfLine {
    int page = 0;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::vector<PdfWord> words;
    QString text() const;
};

// The words that stand on one row across the page (a table row), left to right.
struct PdfRow {
    std::vector<PdfWord> words;
    // The words joined without spaces, U+202F dropped too: compare with cells joined the same way.
    QString joined() const;
};

// Cells joined as PdfRow::joined joins a row's words.
QString joinedCells(const std::vector<std::string>& cells);

struct PdfText {
    int pages = 0;
    std::vector<PdfLine> lines;
    // Lines whose text contains `text`.
    std::vector<PdfLine> linesWith(const QString& text) const;
    // Words equal to `text`.
    std::vector<PdfWord> words(const QString& text) const;
    // The whole text of one page (from 1), lines joined by "\n".
    QString pageText(int page) const;
    // Every row of words, page by page, top to bottom: words whose vertical middles lie within 5
    // points of each other.
    std::vector<PdfRow> rows() const;
};

// Runs a poppler tool and gives its standard output; an exit code other than 0 fails the test.
QString runPoppler(const QString& tool, const QStringList& arguments);

PdfText readPdfText(const QString& path);
// pdfinfo's "Key: value" lines.
std::map<std::string, std::string> readPdfInfo(const QString& path);

struct PdfFont {
    QString name;
    bool embedded = false;
};
std::vector<PdfFont> readPdfFonts(const QString& path);

struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
    QString encoding;  // "jpeg", "image", ...
    double xPpi = 0;
    double yPpi = 0;
};
std::vector<PdfImage> readPdfImages(const QString& path);

}  // namespace zelmor::testing
