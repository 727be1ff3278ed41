#pragma once

#include <cstdint>
#include <vector>

#include <QFont>
#include <QString>
#include <Qt>

class QPainter;
class QPointF;
class QTextOption;

namespace zelmor {

// A user's text wrapped into lines of one width, in one font, at one line pitch. Lines break at
// the text's own line ends, between words, and inside a word only where the word is wider than
// the width. Only where each line starts and how wide it is are kept, so a remark of a million
// characters costs a few bytes per line beside its own text, and a page paints only its lines.
class PdfTextLines {
public:
    PdfTextLines() = default;
    PdfTextLines(const QString& text, const QFont& font, double width);

    int lineCount() const { return static_cast<int>(_lines.size()); }
    // The distance from one line's top to the next one's.
    double pitch() const { return _pitch; }
    double height() const { return _pitch * lineCount(); }
    // The widest line's width.
    double naturalWidth() const { return _naturalWidth; }
    const QFont& font() const { return _font; }
    // The text from line `line`'s start to the end (empty past the last line).
    QString textFrom(int line) const;

    // Paints lines [first, last) with line `first`'s top at `topLeft`, each line starting at its
    // x or ending at x + `width` when `alignment` holds Qt::AlignRight.
    void paint(QPainter& painter, int first, int last, const QPointF& topLeft, double width,
               Qt::Alignment alignment = Qt::AlignLeft) const;

private:
    // Lays out the paragraph [start, end) of the text, which holds no line end.
    void _layOut(qsizetype start, qsizetype end, const QTextOption& option, double width);

    struct Line {
        std::int32_t start;
        std::int32_t length;
        float width;
    };
    QString _text;
    QFont _font;
    double _pitch = 0;
    double _ascent = 0;
    double _naturalWidth = 0;
    std::vector<Line> _lines;
};

}  // namespace zelmor
