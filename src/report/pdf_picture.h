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
    // orientation. Huge or damaged files give the placeholder.
    static PdfPicture fromBytes(const QByteArray& bytes);
    static PdfPicture placeholder() { return {}; }

    // The picture's own size: pixels of a bitmap, the drawing's default size of an SVG.
    QSizeF size() const;
    bool isPlaceholder() const { return _isPlaceholder; }
    bool isVector() const { return !_svg.isEmpty(); }

    // The picture as it will be drawn at `drawnSize` points: a bitmap above 300 dpi of that
    // size is scaled down (a photograph through the JPEG encoder), so big photographs do not
    // bloat the file. Prepare once per block: the writer stores a bitmap drawn on many pages
    // once.
    PdfPicture preparedFor(QSizeF drawnSize) const;

    // Draws the picture stretched into `target`; the placeholder draws nothing.
    void draw(QPainter& painter, const QRectF& target) const;

    // Largest bitmap dimension accepted: anything bigger is someone else's problem file, not a
    // photograph (a 50-megapixel camera gives about 8700).
    static constexpr int kMaxPixelSide = 16384;
    static constexpr double kMaxDpi = 300;
    static constexpr int kJpegQuality = 85;

private:
    QByteArray _svg;
    QSizeF _svgSize;
    QImage _image;
    bool _isPlaceholder = true;
    bool _isPhoto = false;  // JPEG source: re-encoded as JPEG when embedded
};

// The shared fitting rule: the largest size of the picture's aspect ratio within `maximum`.
QSizeF getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF maximum);

// getImageFromBytes under its own name.
inline PdfPicture getImageFromBytes(const QByteArray& bytes) {
    return PdfPicture::fromBytes(bytes);
}

}  // namespace zelmor
