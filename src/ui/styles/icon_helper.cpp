/*
 * Turns asset keys into pictures drawn from SVG resources. A key is resolved to a resource path,
 * the drawing is rendered at the pixel size of its target, optionally tinted, and returned as an
 * image, pixmap, icon or PNG. Resolved paths and the keys already warned about sit in a registry
 * shared by all threads behind a mutex; drawings are read again for each rendering. An unknown key
 * gives an empty result.
 */
#include "ui/styles/icon_helper.h"

#include "report/pdf_picture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

#include "ui/styles/app_fonts.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "zelmor.ui.icons")

const QString kIconsPrefix = QStringLiteral("assets/icons/");
const QString kImagesPrefix = QStringLiteral("assets/images/");
const QString kFontsPrefix = QStringLiteral("assets/fonts/");

// The mutex guards both containers. Entries are never removed, so a key keeps its first answer for
// the life of the process.
struct Registry {
    QMutex mutex;
    QHash<QString, QString> paths;  // key -> resource path, empty for unknown keys
    QSet<QString> warned;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Empty when the resource does not exist, which lets lookUp() try another name.
QString svgIn(const QString& folder, const QString& baseName) {
    const QString path = QStringLiteral(":/assets/") + folder + baseName + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

// The key's extension is dropped: "assets/icons/arrowLeft_32.png" is tried as
// ":/assets/icons/arrowLeft_32.svg" and then as ":/assets/icons/arrowLeft.svg". Images get only
// the first attempt.
QString lookUp(const QString& key) {
    if (key.startsWith(kFontsPrefix)) {
        return AppFonts::resourcePathOfKey(key);
    }
    const bool isIcon = key.startsWith(kIconsPrefix);
    if (!isIcon && !key.startsWith(kImagesPrefix)) {
        return {};
    }
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    const qsizetype prefixLength = isIcon ? kIconsPrefix.size() : kImagesPrefix.size();
    // Rejects a key without a dot (-1) and one without a name: in "assets/icons/.png" the dot is
    // at 13, which is also the prefix length.
    if (dot <= prefixLength) {
        return {};
    }
    const QString base = key.mid(prefixLength, dot - prefixLength);
    const QString folder = isIcon ? QStringLiteral("icons/") : QStringLiteral("images/");
    // The exact name goes first, so a drawing whose own name ends in an underscore and digits is
    // still found.
    if (QString exact = svgIn(folder, base); !exact.isEmpty()) {
        return exact;
    }
    // "arrowLeft_32": the size a screen draws at; the vector drawing serves every size.
    if (isIcon) {
        // The greedy group strips only the last number: "a_1_32" becomes "a_1".
        static const QRegularExpression sized(QStringLiteral("^(.+)_[0-9]+$"));
        if (const auto match = sized.match(base); match.hasMatch()) {
            return svgIn(folder, match.captured(1));
        }
    }
    return {};
}

// Takes the registry's mutex itself, and QMutex is not recursive, so the caller must not hold it.
void warnOnce(const QString& key) {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    if (!reg.warned.contains(key)) {
        reg.warned.insert(key);
        qCWarning(lcIcons) << "no picture for the asset key" << key;
    }
}

// Zero or a negative ratio means the application's own, or 1.0 when there is no application
// object.
qreal effectiveRatio(qreal devicePixelRatio) {
    if (devicePixelRatio > 0) {
        return devicePixelRatio;
    }
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

// Draws the SVG into `target` (device pixels), fitted and centred, then tints it.
void paintInto(QImage& target, QSvgRenderer& renderer, const std::optional<QColor>& color,
               qreal opacity = 1.0) {
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter painter(&target);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target.size())));
    // SourceIn keeps the drawing's alpha and replaces its colours, so a multicoloured drawing
    // becomes a single flat tint with its soft edges intact.
    if (color.has_value()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(target.rect(), *color);
    }
    // Fading the finished picture, not each shape: overlapping strokes would add up.
    if (opacity < 1.0) {
        // DestinationIn multiplies the picture's alpha by the fill's, so the black itself never
        // shows. An opacity of 0.5 gives an alpha of 128.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(target.rect(), QColor(0, 0, 0, qRound(255 * opacity)));
    }
}

QImage renderPixels(QSvgRenderer& renderer, QSize pixelSize, const std::optional<QColor>& color,
                    qreal opacity = 1.0) {
    if (pixelSize.isEmpty()) {
        return {};
    }
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawing does not have to cover them all.
    image.fill(Qt::transparent);
    paintInto(image, renderer, color, opacity);
    return image;
}

// A drawing that cannot be read draws nothing, with a warning.
bool readDrawing(QSvgRenderer& renderer, const QString& path) {
    if (renderer.load(path)) {
        return true;
    }
    qCWarning(lcIcons) << "could not read the drawing" << path;
    return false;
}

// The drawing behind `key` read into `renderer`: false for a key without an SVG, or with one
// that cannot be read.
bool readDrawingOf(QSvgRenderer& renderer, const QString& key) {
    const QString path = IconHelper::resourcePath(key);
    // A font key also resolves to a path, but to a .ttf file; the suffix test turns it away before
    // the SVG reader sees it.
    return path.endsWith(QLatin1String(".svg")) && readDrawing(renderer, path);
}

// An empty size gives a null image, but an unreadable drawing does not: callers that test for null
// see a blank picture as a success.
QImage renderPixels(const QString& path, QSize pixelSize, const std::optional<QColor>& color,
                    qreal opacity = 1.0) {
    if (pixelSize.isEmpty()) {
        return {};
    }
    QSvgRenderer renderer;
    if (!readDrawing(renderer, path)) {
        // Transparent, at the size asked: the caller's layout keeps its place.
        QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    return renderPixels(renderer, pixelSize, color, opacity);
}

// Rounds to whole device pixels and never below one, so a thin picture does not vanish: 24 at a
// ratio of 1.25 gives 30, and 0.4 gives 1.
QSize toPixels(QSizeF logical, qreal ratio) {
    return QSize(qMax(1, qRound(logical.width() * ratio)),
                 qMax(1, qRound(logical.height() * ratio)));
}

// Keeps only the path and the tint and renders on each request, so one icon stays sharp at every
// size and on screens with different ratios.
class SvgIconEngine final : public QIconEngine {
public:
    SvgIconEngine(QString path, std::optional<QColor> color)
        : path_(std::move(path)), color_(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The ratio comes from the device being painted on, so the image has one pixel for each
        // device pixel of the rectangle.
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = renderPixels(path_, toPixels(rect.size(), ratio), color_, opacityOf(mode));
        image.setDevicePixelRatio(ratio);
        painter->drawImage(rect, image);
    }

    // The size is taken as a pixel count, with no ratio applied.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return QPixmap::fromImage(renderPixels(path_, size, color_, opacityOf(mode)));
    }

    // A vector drawing can serve any size, so the requested one is granted.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(path_, color_); }
    QString key() const override { return QStringLiteral("zelmor-svg"); }
    bool isNull() override { return path_.isEmpty(); }

private:
    // Disabled icons are faded to half; the other modes look alike.
    static qreal opacityOf(QIcon::Mode mode) { return mode == QIcon::Disabled ? 0.5 : 1.0; }

    QString path_;
    std::optional<QColor> color_;
};

}  // namespace

// A name containing "assets" anywhere is taken as a complete key. Otherwise "arrowLeft" at size 32
// becomes "assets/icons/arrowLeft_32.png", with the size rounded to a whole number.
QString IconHelper::keyOf(const QString& name, qreal size) {
    if (name.contains(QLatin1String("assets"))) {
        return name;
    }
    return kIconsPrefix + name + QLatin1Char('_') + QString::number(size, 'f', 0) +
           QStringLiteral(".png");
}

QPixmap IconHelper::build(const QString& name, std::optional<QColor> color,
                          std::optional<qreal> forcedSize, qreal size, qreal devicePixelRatio) {
    // A forced size changes only how large the picture is drawn; the key is still built from
    // `size`. With size 32, forced size 20 and ratio 2, the key ends in _32 and the picture is 40
    // pixels wide.
    const qreal side = forcedSize.value_or(size);
    const QString key = keyOf(name, size);
    const qreal ratio = effectiveRatio(devicePixelRatio);
    const QString path = resourcePath(key);
    if (path.isEmpty()) {
        return {};
    }
    QImage image = renderPixels(path, toPixels(QSizeF(side, side), ratio), color);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

// Unknown keys are cached too, as empty paths, so a repeated miss costs one hash lookup and no
// resource search.
QString IconHelper::resourcePath(const QString& key) {
    auto& reg = registry();
    {
        QMutexLocker lock(&reg.mutex);
        if (const auto found = reg.paths.constFind(key); found != reg.paths.constEnd()) {
            return *found;
        }
    }
    // Searched without the lock. Two threads may look up the same new key at once, but both find
    // and store the same answer.
    const QString path = lookUp(key);
    {
        QMutexLocker lock(&reg.mutex);
        reg.paths.insert(key, path);
    }
    if (path.isEmpty()) {
        // Cached misses return earlier and stay silent; the `warned` set covers two threads
        // missing the same key together. The lock is already released, as warnOnce() requires.
        warnOnce(key);
    }
    return path;
}

// The size of the drawing's view box, or an invalid size when the key has no readable SVG. The
// drawing is parsed on each call.
QSizeF IconHelper::naturalSize(const QString& key) {
    QSvgRenderer renderer;
    return readDrawingOf(renderer, key) ? renderer.viewBoxF().size() : QSizeF();
}

QImage IconHelper::image(const QString& key, QSize logicalSize, std::optional<QColor> color,
                         qreal devicePixelRatio) {
    const QString path = resourcePath(key);
    if (path.isEmpty() || logicalSize.isEmpty()) {
        return {};
    }
    // Unlike effectiveRatio(), a ratio that is not positive means 1.0 here, so the result does not
    // depend on the screen.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage result = renderPixels(path, toPixels(logicalSize, ratio), color);
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap IconHelper::pixmap(const QString& key, QSize logicalSize, std::optional<QColor> color,
                           qreal devicePixelRatio) {
    // The ratio is settled before the call, so the application's ratio applies where image() alone
    // would fall back to 1.0.
    QImage drawn = image(key, logicalSize, std::move(color), effectiveRatio(devicePixelRatio));
    return drawn.isNull() ? QPixmap() : QPixmap::fromImage(std::move(drawn));
}

QPixmap IconHelper::pixmapFitted(const QString& key, QSize box, std::optional<QColor> color,
                                 qreal devicePixelRatio) {
    // One reading of the drawing serves both its size and its pixels.
    QSvgRenderer renderer;
    if (box.isEmpty() || !readDrawingOf(renderer, key)) {
        return {};
    }
    const QSizeF natural = renderer.viewBoxF().size();
    // Without a natural size there are no proportions to fit.
    if (natural.isEmpty()) {
        return {};
    }
    const QSizeF fitted = getImageSizeWithAspectRatio(natural, QSizeF(box));
    const qreal ratio = effectiveRatio(devicePixelRatio);
    // Rounded to whole logical pixels first and scaled afterwards: a fitted 24 by 11.6 becomes 24
    // by 12, then 48 by 24 at a ratio of 2.
    QImage image = renderPixels(
        renderer,
        toPixels(QSizeF(qMax(1, qRound(fitted.width())), qMax(1, qRound(fitted.height()))), ratio),
        color);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

QIcon IconHelper::icon(const QString& key, std::optional<QColor> color) {
    const QString path = resourcePath(key);
    if (path.isEmpty()) {
        return {};
    }
    // The path is resolved once here, so later painting skips the registry. QIcon takes ownership
    // of the engine.
    return QIcon(new SvgIconEngine(path, std::move(color)));
}

QByteArray IconHelper::png(const QString& key, QSize pixelSize, std::optional<QColor> color) {
    // A ratio of 1.0 makes logical and device pixels the same, so the PNG has exactly the size
    // asked for.
    const QImage drawn = image(key, pixelSize, std::move(color), 1.0);
    if (drawn.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes` and has to be open before the image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    return bytes;
}

// The same fitting as the report's pictures, so a thumbnail shows what the PDF will.
QSizeF IconHelper::getImageSizeWithAspectRatio(QSizeF pictureSize, QSizeF box) {
    // The namespace qualifier is needed: the bare name would find this member first and call
    // itself without end.
    return zelmor::getImageSizeWithAspectRatio(pictureSize, box);
}

}  // namespace zelmor
