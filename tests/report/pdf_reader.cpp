/*
 * Reads a finished PDF back for the tests by running the Poppler command line tools and parsing
 * what they print. The read functions take a file path, pass it to runPoppler and turn the output
 * into plain structures: words with their boxes, document information, fonts and pictures. The
 * methods of PdfText then search those words by line, by page or by table row without running a
 * tool again. A tool that fails is reported as a test failure here, and the caller goes on with
 * whatever output there was.
 */
#include "report/pdf_reader.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace zelmor::testing {

QString PdfLine::text() const {
    QStringList parts;
    for (const PdfWord& word : words)
        parts << word.text;
    return parts.join(QLatin1Char(' '));
}

// The search runs over the joined line, so `text` may span several words.
std::vector<PdfLine> PdfText::linesWith(const QString& text) const {
    std::vector<PdfLine> found;
    for (const PdfLine& line : lines) {
        if (line.text().contains(text))
            found.push_back(line);
    }
    return found;
}

// Compares whole words: "r1" does not find "r10", and a text with a blank in it finds nothing.
// Matches come in the order of the file, over all pages; callers check the size before they index.
std::vector<PdfWord> PdfText::words(const QString& text) const {
    std::vector<PdfWord> found;
    for (const PdfLine& line : lines) {
        for (const PdfWord& word : line.words) {
            if (word.text == text)
                found.push_back(word);
        }
    }
    return found;
}

// Pages count from 1. Lines are joined by a line break, so a phrase that wraps in the PDF is not
// found as one piece.
QString PdfText::pageText(int page) const {
    QStringList parts;
    for (const PdfLine& line : lines) {
        if (line.page == page)
            parts << line.text();
    }
    return parts.join(QLatin1Char('\n'));
}

// Together with joinedCells this compares a printed row with its source cells regardless of
// blanks: the cells "12,5 kΩ" and "2,0" become "12,5kΩ2,0" on both sides. U+202F, the narrow
// no-break space, is taken out because it stays inside a word.
QString PdfRow::joined() const {
    QString text;
    for (const PdfWord& word : words)
        text += word.text;
    text.remove(QChar(0x202F));
    return text;
}

QString joinedCells(const std::vector<std::string>& cells) {
    QString text;
    for (const std::string& cell : cells)
        text += QString::fromStdString(cell);
    text.remove(QChar(' '));
    text.remove(QChar(0x202F));
    return text;
}

// Rebuilds table rows from single words, because the tool may report the cells of one row as
// separate lines.
std::vector<PdfRow> PdfText::rows() const {
    std::vector<PdfWord> all;
    for (const PdfLine& line : lines)
        all.insert(all.end(), line.words.begin(), line.words.end());
    auto middle = [](const PdfWord& word) { return (word.yMin + word.yMax) / 2; };
    std::sort(all.begin(), all.end(), [&](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        // Middles up to 5 points apart count as the same row, so words of different heights still
        // sort from left to right.
        if (std::abs(middle(a) - middle(b)) > 5)
            return middle(a) < middle(b);
        return a.xMin < b.xMin;
    });
    std::vector<PdfRow> found;
    for (const PdfWord& word : all) {
        // Compared with the first word of the row, not the latest, so small offsets cannot add up:
        // after middles of 100 and 104, one of 108 starts a new row.
        if (found.empty() || found.back().words.front().page != word.page ||
            std::abs(middle(found.back().words.front()) - middle(word)) > 5) {
            found.emplace_back();
        }
        found.back().words.push_back(word);
    }
    return found;
}

QString runPoppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // Also false when the tool could not be started, so a machine without it ends up here as well.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << tool.toStdString() << " did not finish";
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfText readPdfText(const QString& path) {
    PdfText text;
    QXmlStreamReader xml(runPoppler(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")}));
    auto number = [&xml](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    // Kept across iterations: the start tag resets it, the words inside fill it, and the end tag
    // stores it.
    PdfLine line;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("page")) {
                ++text.pages;
            } else if (xml.name() == QLatin1String("line")) {
                line = PdfLine{text.pages,     number("xMin"), number("yMin"),
                               number("xMax"), number("yMax"), {}};
            } else if (xml.name() == QLatin1String("word")) {
                // The box has to be read before readElementText, which moves the reader on to the
                // end tag, where the attributes are gone.
                PdfWord word{text.pages,     number("xMin"), number("yMin"),
                             number("xMax"), number("yMax"), {}};
                word.text = xml.readElementText();
                line.words.push_back(word);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("line")) {
            text.lines.push_back(line);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return text;
}

std::map<std::string, std::string> readPdfInfo(const QString& path) {
    std::map<std::string, std::string> info;
    const QString output = runPoppler(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // Only the first colon separates, so values such as a time of day keep theirs.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        info[line.left(colon).trimmed().toStdString()] =
            line.mid(colon + 1).trimmed().toStdString();
    }
    return info;
}

std::vector<PdfFont> readPdfFonts(const QString& path) {
    std::vector<PdfFont> fonts;
    const QStringList lines =
        runPoppler(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // name, type (may hold blanks), encoding, emb, sub, uni, object, id: read from the right.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (columns.size() < 6)
            continue;
        // "emb" is fifth from the right (emb, sub, uni, object, id), which holds whether the type
        // is one word or two.
        fonts.push_back({columns.first(), columns[columns.size() - 5] == QLatin1String("yes")});
    }
    return fonts;
}

std::vector<PdfImage> readPdfImages(const QString& path) {
    std::vector<PdfImage> images;
    const QStringList lines =
        runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList c =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The highest column used is 13, the vertical ppi; the object and its ID take two columns,
        // 10 and 11.
        if (c.size() < 14)
            continue;
        if (c[2] != QLatin1String("image"))
            continue;  // soft masks are not pictures
        images.push_back(
            {c[0].toInt(), c[3].toInt(), c[4].toInt(), c[8], c[12].toDouble(), c[13].toDouble()});
    }
    return images;
}

}  // namespace zelmor::testing
