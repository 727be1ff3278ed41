#include "report/pdf_text_lines.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QTextLayout>

namespace zelmor {

namespace {

bool isLineEnd(QChar ch) {
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

}  // namespace

PdfTextLines::PdfTextLines(const QString& text, const QFont& font, double width)
    : _text(text), _font(font) {
    // Other control characters (a tab, a form feed) would be measured by one rule and painted by
    // another; a blank stands in for each, so the lines keep their place and width.
    for (QChar& ch : _text) {
        if (ch.unicode() < 0x20 && !isLineEnd(ch))
            ch = QLatin1Char(' ');
    }
    const QFontMetricsF metrics(_font);
    _ascent = metrics.ascent();
    _pitch = metrics.ascent() + metrics.descent();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qsizetype size = _text.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < size && !isLineEnd(_text[end]))
            ++end;
        if (end == start) {
            _lines.push_back({static_cast<std::int32_t>(start), 0, 0});
        } else {
            _layOut(start, end, option, width);
        }
        if (end >= size)
            break;
        // "\r\n" is one line end.
        start = end + 1;
        if (_text[end] == QLatin1Char('\r') && start < size && _text[start] == QLatin1Char('\n'))
            ++start;
    }
}

void PdfTextLines::_layOut(qsizetype start, qsizetype end, const QTextOption& option,
                           double width) {
    // A long paragraph is laid out a stretch at a time, so that the layout's memory stays that
    // of a few pages. A stretch's last line may end where the stretch was cut rather than where
    // the paragraph wraps: it is laid out again at the head of the next stretch. Lines before it
    // ended where the whole paragraph's would.
    constexpr qsizetype kStretch = 16 * 1024;
    while (start < end) {
        const qsizetype stretchEnd = std::min(end, start + kStretch);
        QTextLayout layout(_text.mid(start, stretchEnd - start), _font);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        std::vector<Line> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Blanks at a line's end are not painted, so that a right-aligned line ends with
            // its last letter.
            int length = line.textLength();
            const qsizetype first = start + line.textStart();
            while (length > 0 && _text[first + length - 1].isSpace())
                --length;
            const double lineWidth =
                line.cursorToX(line.textStart() + length) - line.cursorToX(line.textStart());
            lines.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(length),
                             static_cast<float>(lineWidth)});
        }
        layout.endLayout();
        if (stretchEnd < end && lines.size() > 1) {
            start = lines.back().start;
            lines.pop_back();
        } else {
            start = stretchEnd;
        }
        for (const Line& line : lines)
            _naturalWidth = std::max(_naturalWidth, static_cast<double>(line.width));
        _lines.insert(_lines.end(), lines.begin(), lines.end());
    }
}

QString PdfTextLines::textFrom(int line) const {
    if (line < 0 || line >= lineCount())
        return {};
    return _text.mid(_lines[static_cast<std::size_t>(line)].start);
}

void PdfTextLines::paint(QPainter& painter, int first, int last, const QPointF& topLeft,
                         double width, Qt::Alignment alignment) const {
    first = std::max(first, 0);
    last = std::min(last, lineCount());
    painter.setFont(_font);
    for (int i = first; i < last; ++i) {
        const Line& line = _lines[static_cast<std::size_t>(i)];
        if (line.length == 0)
            continue;
        const double x =
            alignment.testFlag(Qt::AlignRight) ? topLeft.x() + width - line.width : topLeft.x();
        const double baseline = topLeft.y() + _pitch * (i - first) + _ascent;
        painter.drawText(QPointF(x, baseline), _text.mid(line.start, line.length));
    }
}

}  // namespace zelmor
