#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

namespace zelmor {

// A line of text in one of our font faces as the outline of its glyphs, read from the face's
// bytes with FreeType and placed by the face's own advances and kerning. Drawing it needs neither
// Qt's font database nor fontconfig. Their start (fontconfig reading the system's configuration,
// the database listing every installed font) costs several milliseconds, so the window's first
// frame draws its one line this way and leaves that start until after it is shown.
//
// No shaping: meant for short texts in a script whose characters map one to one onto glyphs
// (Latin, precomposed accents). A character the face lacks draws as the face's missing glyph.
struct TextOutline {
    QPainterPath path;  // pen starting at x = 0 on the baseline y = 0; y grows downwards
    qreal advance = 0;  // where the pen ends: the width the line takes
    qreal ascent = 0;   // the face's extent above the baseline
    qreal descent = 0;  // and below it, positive

    // Empty (no path, every measure 0) when the bytes are not a face FreeType can read.
    static TextOutline of(const QByteArray& faceBytes, const QString& text, qreal pixelSize);
};

}  // namespace zelmor
