#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zelmor {

// A picture a report draws: one of our SVG drawings (painted as vectors, so logos stay sharp at
// any zoom) or a bitmap (the user's logo and photographs). Bytes that decode to neither give
// the transparent 1 × 1 placeholder, so a bad file never stops a report.
class PdfPicture {
public:
    PdfPicture();  // the placeholder

    // getImageFromBytes: PNG, JPEG or SVG bytes. Photographs are turned upright by their EXIF
    // orientation. Bytes that are no picture, or whose pixel size is unreadable or huge, give
    // the placeholder. A bitmap is decoded only when it is prepared for its drawn size, straight
    // at that size: a 12-megapixel photograph drawn 250 points wide never exists whole in memory.
    // A body damaged past a valid start decodes to what is readable, or to nothing.
    static PdfPicture fromBytes(const QByteArray& bytes);
    static PdfPicture placeholder() { return {}; }

    // The picture's own size: pixels of a bitmap, the drawing's default size of an SVG.
    QSizeF size() const;
    bool isPlaceholder() const { return _isPlaceholder; }
    bool isVector() const { return !_svg.isEmpty(); }

    // The picture decoded for drawing at `drawnSize` points, at no more than 300 dpi of that
    // size, so big photographs do not bloat the file (the writer stores bitmaps without an alpha
    // channel as JPEG). Prepare once per block: the writer stores a bitmap drawn on many pages
    // once.
    PdfPicture preparedFor(QSizeF drawnSize) const;

    // Draws the picture stretched into `target`; the placeholder draws nothing. A bitmap not
    // prepared yet is prepared for `target` first.
    void draw(QPainter& painter, const QRectF& target) const;

    // Largest bitmap dimension accepted: anything bigger is someone else's problem file, not a
    // photograph (a 50-megapixel camera gives about 8700).
    static constexpr int kMaxPixelSide = 16384;
    static constexpr double kMaxDpi = 300;

private:
    QByteArray _svg;
    QSizeF _svgSize;
    QByteArray _encoded;     // PNG or JPEG bytes, until decoded
    QSize _pixelSize;        // upright
    bool _sideways = false;  // stored rotated by a quarter turn
    QImage _image;           // decoded
    bool _isPlaceholder = true;
};

// The shared fitting rule: the largest size of the picture's aspect ratio within `maximum`.
QSizeF getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF maximum);

// getImageFromBytes under its own name.
inline PdfPicture getImageFromBytes(const QByteArray& bytes) {
    return PdfPicture::fromBytes(bytes);
}

}  // namespace zelmor
