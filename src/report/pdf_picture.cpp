#include "report/pdf_picture.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

namespace zelmor {

namespace {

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
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxPixelSide ||
        size.height() > kMaxPixelSide) {
        return picture;
    }
    QImage image = reader.read();
    if (image.isNull())
        return picture;
    picture._image = std::move(image);
    picture._isPhoto = format == "jpeg";
    picture._isPlaceholder = false;
    return picture;
}

QSizeF PdfPicture::size() const {
    if (_isPlaceholder)
        return QSizeF(1, 1);
    if (!_svg.isEmpty())
        return _svgSize;
    return QSizeF(_image.size());
}

PdfPicture PdfPicture::preparedFor(QSizeF drawnSize) const {
    if (_isPlaceholder || !_svg.isEmpty() || drawnSize.isEmpty())
        return *this;
    const double scale = kMaxDpi / 72.0;
    const QSize limit(std::max(1, static_cast<int>(std::ceil(drawnSize.width() * scale))),
                      std::max(1, static_cast<int>(std::ceil(drawnSize.height() * scale))));
    if (_image.width() <= limit.width() && _image.height() <= limit.height())
        return *this;
    PdfPicture prepared = *this;
    prepared._image = _image.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (_isPhoto) {
        // A photograph goes into the PDF as JPEG; going through the encoder here keeps what the
        // file holds close to what a camera would have written at this size.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kJpegQuality);
        if (writer.write(prepared._image.convertToFormat(QImage::Format_RGB32))) {
            QImage decoded;
            if (decoded.loadFromData(jpeg, "JPEG"))
                prepared._image = std::move(decoded);
        }
    }
    return prepared;
}

void PdfPicture::draw(QPainter& painter, const QRectF& target) const {
    if (_isPlaceholder || target.isEmpty())
        return;
    if (!_svg.isEmpty()) {
        QSvgRenderer renderer(_svg);
        renderer.render(&painter, target);
        return;
    }
    painter.drawImage(target, _image);
}

QSizeF getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF maximum) {
    if (pictureSize.isEmpty() || maximum.isEmpty())
        return {};
    const double ratio = pictureSize.width() / pictureSize.height();
    if (ratio > maximum.width() / maximum.height()) {
        return QSizeF(maximum.width(), maximum.width() / ratio);
    }
    return QSizeF(ratio * maximum.height(), maximum.height());
}

}  // namespace zelmor
