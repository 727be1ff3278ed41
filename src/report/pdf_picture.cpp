/*
 * Recognises picture bytes as SVG, PNG or JPEG, measures them, and paints them through QPainter.
 * Loading only measures: an SVG keeps its source text, a bitmap its encoded bytes and upright
 * pixel size. Preparing then decodes a bitmap for the size it is drawn at, and drawing does that
 * itself when it was skipped. Input that fails a check leaves the placeholder flag set, which the
 * later steps test first.
 */
#include "report/pdf_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace zelmor {

namespace {

// The logos are drawn on every page: each painting thread parses a drawing once and keeps its
// renderer. Renderers are QObjects, so none is shared with another thread.
QSvgRenderer& rendererOf(const QByteArray& svg) {
    constexpr qsizetype kMaxDrawings = 32;
    thread_local QHash<QByteArray, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(svg);
    if (found != renderers.constEnd())
        return **found;
    // A full cache is emptied whole, so a returned reference holds only until the next call on the
    // same thread.
    if (renderers.size() >= kMaxDrawings)
        renderers.clear();
    return **renderers.insert(svg, std::make_shared<QSvgRenderer>(svg));
}

bool looksLikeSvg(const QByteArray& bytes) {
    const QByteArray start = bytes.left(256).trimmed();
    return start.startsWith("<?xml") || start.startsWith("<svg");
}

}  // namespace

PdfPicture::PdfPicture() = default;

PdfPicture PdfPicture::fromBytes(const QByteArray& bytes) {
    PdfPicture picture;
    if (bytes.isEmpty())
        return picture;
    if (looksLikeSvg(bytes)) {
        // Parsed once here for its size; painting parses it again on the painting thread, so no
        // renderer object is shared between threads.
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty())
            return picture;
        picture._svg = bytes;
        picture._svgSize = renderer.defaultSize();
        picture._isPlaceholder = false;
        return picture;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return picture;
    const QSize stored = reader.size();
    // The size is known before any pixel is decoded, so an oversized picture is turned down
    // without allocating its bitmap.
    if (!stored.isValid() || stored.isEmpty() || stored.width() > kMaxPixelSide ||
        stored.height() > kMaxPixelSide) {
        return picture;
    }
    // Qt's flag values share the quarter-turn bit, so this test also matches 270 degrees and the
    // mirrored quarter turns. A picture stored 4000 × 3000 then counts as 3000 × 4000.
    picture._sideways = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    picture._pixelSize = picture._sideways ? stored.transposed() : stored;
    picture._encoded = bytes;
    picture._isPlaceholder = false;
    return picture;
}

QSizeF PdfPicture::size() const {
    if (_isPlaceholder)
        return QSizeF(1, 1);
    if (!_svg.isEmpty())
        return _svgSize;
    return QSizeF(_pixelSize);
}

PdfPicture PdfPicture::preparedFor(QSizeF drawnSize) const {
    if (_isPlaceholder || !_svg.isEmpty() || !_image.isNull() || drawnSize.isEmpty())
        return *this;
    const double scale = kMaxDpi / 72.0;
    // Points become pixels, rounded up: 250 points × 300 / 72 gives 1042. The minimum of 1 keeps a
    // very thin target from asking for zero pixels.
    const QSize limit(std::max(1, static_cast<int>(std::ceil(drawnSize.width() * scale))),
                      std::max(1, static_cast<int>(std::ceil(drawnSize.height() * scale))));
    QSize upright = _pixelSize;
    // Bitmaps are only ever shrunk: 4000 × 3000 within 1042 × 1042 becomes 1042 × 781. A side that
    // rounds down to 0 is raised to 1.
    if (upright.width() > limit.width() || upright.height() > limit.height()) {
        upright = upright.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    QBuffer buffer;
    buffer.setData(_encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader scales the picture as stored, before turning it upright.
    if (upright != _pixelSize)
        reader.setScaledSize(_sideways ? upright.transposed() : upright);
    PdfPicture prepared;
    QImage image = reader.read();
    if (image.isNull())
        return prepared;  // the body is damaged: nothing to draw
    prepared._image = std::move(image);
    // The original pixel size is kept, not the decoded one, so size() answers the same before and
    // after preparing.
    prepared._pixelSize = _pixelSize;
    prepared._isPlaceholder = false;
    return prepared;
}

void PdfPicture::draw(QPainter& painter, const QRectF& target) const {
    if (_isPlaceholder || target.isEmpty())
        return;
    if (!_svg.isEmpty()) {
        rendererOf(_svg).render(&painter, target);
        return;
    }
    if (_image.isNull()) {
        // Recurses once at most: the result either holds a decoded image or is the placeholder.
        preparedFor(target.size()).draw(painter, target);
        return;
    }
    painter.drawImage(target, _image);
}

QSizeF getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF maximum) {
    if (pictureSize.isEmpty() || maximum.isEmpty())
        return {};
    const double ratio = pictureSize.width() / pictureSize.height();
    // The relatively wider picture is bound by width: 400 × 200 within 100 × 100 gives 100 × 50,
    // while 200 × 400 gives 50 × 100.
    if (ratio > maximum.width() / maximum.height()) {
        return QSizeF(maximum.width(), maximum.width() / ratio);
    }
    return QSizeF(ratio * maximum.height(), maximum.height());
}

}  // namespace zelmor
