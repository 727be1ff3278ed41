#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zelmor {

// Draws the program's pictures. Screens ask by asset key ("assets/icons/close.png",
// "assets/images/logo_small.png"); behind every key is one of our SVG drawings, rendered at the
// size and device pixel ratio asked for, so it stays crisp at any scale. A colour tints every
// drawn pixel (the drawing's alpha is kept). An unknown key draws nothing and logs a warning
// once; it never fails.
//
// image() and png() work in any thread; pixmap(), build() and icon() belong to the GUI thread.
class IconHelper {
public:
    static constexpr qreal defaultSize = 64;

    // The key a screen means by `name`: a name containing "assets" is a key already; any other
    // name becomes "assets/icons/" + name + "_" + size without decimals + ".png".
    static QString keyOf(const QString& name, qreal size = defaultSize);

    // The picture of `name` (see keyOf), square: `forcedSize` when given, else `size`; tinted
    // with `color` when given. A picture that is not square is fitted inside, centred.
    // `devicePixelRatio` 0 takes the application's.
    static QPixmap build(const QString& name, std::optional<QColor> color = std::nullopt,
                         std::optional<qreal> forcedSize = std::nullopt, qreal size = defaultSize,
                         qreal devicePixelRatio = 0);

    // The resource behind a key (":/assets/icons/close.svg"); empty when there is none.
    static QString resourcePath(const QString& key);
    static bool contains(const QString& key) { return !resourcePath(key).isEmpty(); }
    // The drawing's own size (its view box); empty for an unknown key.
    static QSizeF naturalSize(const QString& key);

    // The picture of `key` fitted, centred, into `logicalSize` (logical pixels), drawn at
    // `devicePixelRatio` (1 when not positive). Unknown keys give a null result.
    static QImage image(const QString& key, QSize logicalSize,
                        std::optional<QColor> color = std::nullopt, qreal devicePixelRatio = 1);
    static QPixmap pixmap(const QString& key, QSize logicalSize,
                          std::optional<QColor> color = std::nullopt, qreal devicePixelRatio = 0);
    // The picture at its own aspect ratio, as large as fits in `box`.
    static QPixmap pixmapFitted(const QString& key, QSize box,
                                std::optional<QColor> color = std::nullopt,
                                qreal devicePixelRatio = 0);
    // An icon that draws the SVG afresh at every size, scale and mode asked of it (disabled:
    // half opacity). Null for an unknown key.
    static QIcon icon(const QString& key, std::optional<QColor> color = std::nullopt);
    // PNG bytes of the picture at `pixelSize` (the report writer embeds pictures as bytes).
    static QByteArray png(const QString& key, QSize pixelSize,
                          std::optional<QColor> color = std::nullopt);

    // The largest size with the picture's aspect ratio inside `box`: when the picture is
    // relatively wider than the box, the box width and width / ratio; otherwise ratio * box
    // height and the box height.
    static QSizeF getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF box);
};

}  // namespace zelmor
