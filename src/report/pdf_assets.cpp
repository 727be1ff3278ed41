/*
 * Loads the report's fonts and pictures from the compiled-in resources and finds pictures by asset
 * key. Loading walks the keys of pictureKeys, turns each into a resource path and stores the
 * picture under the original key, so later lookups use the same key text. A missing resource stops
 * the loading, while an unknown key at lookup only gives the placeholder.
 */
#include "report/pdf_assets.h"

#include "core/helpers/resource_bytes.h"
#include "domain/enums/device_type_enum.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

// The report's own copies of the fonts and pictures, compiled into this library.
constexpr char kFontRegular[] = ":/report/fonts/Lato-Regular.ttf";
constexpr char kFontBold[] = ":/report/fonts/Lato-Bold.ttf";
// An asset key, not a resource path like the fonts above: it has to pass through resourceOfKey.
constexpr char kLogoSmallRed[] = "assets/images/logo_small_red.png";

// Asset keys name PNG files; our drawings behind them are SVGs.
QString resourceOfKey(const std::string& key) {
    // For example "assets/images/logo_small_red.png" becomes
    // ":/report/assets/images/logo_small_red.svg"; a key without ".png" just gets ".svg" appended.
    QString path = QStringLiteral(":/report/") + QString::fromStdString(key);
    if (path.endsWith(QLatin1String(".png")))
        path.chop(4);
    return path + QStringLiteral(".svg");
}

QByteArray readResource(const QString& path) {
    std::optional<QByteArray> bytes = resourceBytes(path);
    // Holds for pictures as well as fonts, so load() either returns with all of them read or
    // throws.
    if (!bytes) {
        throw StateError("the report resource " + path.toStdString() + " is missing");
    }
    return *std::move(bytes);
}

}  // namespace

std::vector<std::string> PdfAssets::pictureKeys() {
    std::vector<std::string> keys{kLogoSmallRed};
    // This list is written by hand: a kind left out of it has no loaded picture and is drawn with
    // the placeholder.
    for (DeviceTypeEnum kind :
         {DeviceTypeEnum::megohmmeter, DeviceTypeEnum::microohmmeter, DeviceTypeEnum::milliohmmeter,
          DeviceTypeEnum::ttr, DeviceTypeEnum::groundMeter}) {
        keys.emplace_back(deviceTypeImage(kind));
    }
    return keys;
}

PdfAssets PdfAssets::load() {
    PdfAssets assets;
    assets.fonts = {readResource(kFontRegular), readResource(kFontBold)};
    for (const std::string& key : pictureKeys()) {
        assets.pictures.emplace_back(key, PdfPicture::fromBytes(readResource(resourceOfKey(key))));
    }
    return assets;
}

PdfPicture getImageFromAssetIsolate(const PdfAssets& assets, const std::string& assetPath) {
    for (const auto& [key, picture] : assets.pictures) {
        if (key == assetPath)
            return picture;
    }
    return PdfPicture::placeholder();
}

}  // namespace zelmor
