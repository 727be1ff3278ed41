/*
 * Checks the UI style layer against fixed expectations: asset keys are resolved and rendered,
 * fonts and text outlines are measured, and colours, gaps, text styles, theme, gradient and scroll
 * bar are compared with the design's numbers. Drawings are judged by pixels read back from images,
 * through coveredPixels, inkBounds or single probes, so a QApplication has to exist when the tests
 * run. everyProgramKey feeds both the parameterised AssetKeyTest and the first contact sheet, so a
 * key that enters its sources is tested and drawn without further edits. Warnings are counted
 * through a message handler and a list shared by the whole process, which is why the tests clear
 * that list before they count. The contact sheet tests also write PNG files into
 * ZELMOR_SCREENSHOT_DIR.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QtMath>

#include <optional>
#include <string>

#include "core/helpers/resource_bytes.h"
#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/device_type_enum.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_fonts.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_style.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/app_theme.h"
#include "ui/styles/icon_helper.h"
#include "ui/styles/text_outline.h"

// Readable parameter names in gtest's messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace zelmor {
namespace {

// The length is passed along because a string_view need not end in a null byte. The bytes are read
// as UTF-8.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Pixels a drawing actually covers (alpha above a quarter).
int coveredPixels(const QImage& image) {
    // The cast below reads each pixel as one 32-bit QRgb, which holds for this format whatever
    // format the argument has.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha 64 does not count and 65 does, so the faint edge pixels of antialiasing stay
            // out of the sum.
            count += qAlpha(line[x]) > 64 ? 1 : 0;
        }
    }
    return count;
}

// Collects the warnings logged while it lives.
class WarningCatcher {
public:
    // Qt keeps one handler for the whole process. The replaced one is stored and put back by the
    // destructor, so nested catchers must end in the reverse order of their creation.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function pointer, which can carry no object. The list
    // outlives each catcher and the constructor does not empty it, so a test has to clear it
    // before counting.
    static QStringList& warnings() {
        static QStringList list;
        return list;
    }

private:
    // Messages of other types are dropped while a catcher lives; nothing is passed on to the
    // previous handler.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) {
            warnings().append(message);
        }
    }
    QtMessageHandler previous_;
};

// Every key the program asks for: the named assets, the model and kind tables and the
// notification icons of the error helper.
QStringList everyProgramKey() {
    QStringList keys = AppAssets::allKeys();
    for (const auto& row : EnumTable<DeviceTypeEnum>::rows) {
        keys.append(fromView(row.image));
    }
    for (const auto status :
         {ResponseStatusEnum::success, ResponseStatusEnum::failed, ResponseStatusEnum::info}) {
        keys.append(
            QString::fromStdString(KovuExceptionHelper::getAlertIconNameFromStatus(status)));
    }
    // The sources may name the same picture. A repeated key would give two parameters of
    // AssetKeyTest the same test name, which gtest refuses.
    keys.removeDuplicates();
    return keys;
}

// The parameter is an asset key, so each key runs and fails as a test of its own and one broken
// drawing does not hide the others.
class AssetKeyTest : public ::testing::TestWithParam<QString> {};

// An empty path ends the test at once, since the later checks need a drawing. After that the key
// is rendered twice at the same logical size, and the two pixel counts are compared with each
// other.
TEST_P(AssetKeyTest, ResolvesToADrawingThatRendersAtOneAndTwoTimes) {
    const QString key = GetParam();
    const QString path = IconHelper::resourcePath(key);
    ASSERT_FALSE(path.isEmpty()) << key.toStdString();
    EXPECT_TRUE(path.endsWith(QLatin1String(".svg"))) << path.toStdString();
    EXPECT_TRUE(QSvgRenderer(path).isValid()) << path.toStdString();
    EXPECT_FALSE(IconHelper::naturalSize(key).isEmpty());

    // Both calls ask for 48 x 48 logical pixels. The ratio multiplies the real pixels, so the
    // second image is 96 x 96 and carries the ratio 2.0.
    const QImage single = IconHelper::image(key, QSize(48, 48), std::nullopt, 1.0);
    const QImage twice = IconHelper::image(key, QSize(48, 48), std::nullopt, 2.0);
    ASSERT_EQ(single.size(), QSize(48, 48));
    ASSERT_EQ(twice.size(), QSize(96, 96));
    EXPECT_DOUBLE_EQ(twice.devicePixelRatio(), 2.0);
    const int covered1 = coveredPixels(single);
    const int covered2 = coveredPixels(twice);
    // In whole numbers 48 * 48 / 100 is 23, so at least 24 of the 2304 pixels must be covered.
    EXPECT_GT(covered1, 48 * 48 / 100) << "nearly nothing drawn for " << key.toStdString();
    EXPECT_LT(covered1, 48 * 48) << "a drawing must not be a full opaque square";
    // The 2x drawing is the same picture drawn afresh, not a blank or a shrunken copy.
    // (Thin strokes cover a little less than four times as many pixels at twice the scale.)
    EXPECT_GT(covered2, covered1 * 5 / 2) << key.toStdString();
    // Twice the scale means about four times the area, and the bounds are 2.5 and 5.5 times. With
    // 400 pixels covered at 1x, the 2x count must lie strictly between 1000 and 2200.
    EXPECT_LT(covered2, covered1 * 11 / 2) << key.toStdString();
}

// gtest evaluates the key list when it is initialised, before the first test runs, so
// everyProgramKey must not rely on anything a test sets up.
INSTANTIATE_TEST_SUITE_P(EveryProgramKey, AssetKeyTest, ::testing::ValuesIn(everyProgramKey()),
                         [](const ::testing::TestParamInfo<QString>& param) {
                             QString name = param.param;
                             // Test names may hold only letters, digits and underscores:
                             // assets/icons/close.png becomes assets_icons_close_png. Keys that
                             // differ only in the replaced characters would end up with the same
                             // name.
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

// The set swallows duplicates, so two models that share a drawing make it smaller than the table
// and the size check fails.
TEST(IconHelperTest, EveryInstrumentModelHasADrawingOfItsOwn) {
    QSet<QString> paths;
    for (const auto& row : EnumTable<DeviceModelVersionEnum>::rows) {
        paths.insert(IconHelper::resourcePath(fromView(row.image)));
    }
    EXPECT_EQ(paths.size(), int(EnumTable<DeviceModelVersionEnum>::rows.size()));
    // One unresolved model would still count as one distinct path, so the empty path is ruled out
    // separately.
    EXPECT_FALSE(paths.contains(QString()));
}

struct KeyOfCase {
    const char* name;
    qreal size;
    const char* key;
};

// A plain name gains the folder, the size and the extension: arrowLeft at 32 gives
// assets/icons/arrowLeft_32.png. The size is written without a fraction, so 24.0 ends in _24. A
// name that is already a path comes back unchanged and its size is ignored. The close row also
// pins IconHelper::defaultSize to 64, because the expected key spells that number out.
TEST(IconHelperTest, KeyOfAppendsTheSizeToPlainNamesOnly) {
    const KeyOfCase cases[] = {
        {"arrowLeft", 32, "assets/icons/arrowLeft_32.png"},
        {"delete", 128, "assets/icons/delete_128.png"},
        {"close", IconHelper::defaultSize, "assets/icons/close_64.png"},
        {"done", 24.0, "assets/icons/done_24.png"},
        {"assets/icons/close.png", 32, "assets/icons/close.png"},
        {"assets/images/logo_small.png", 32, "assets/images/logo_small.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconHelper::keyOf(QString::fromLatin1(c.name), c.size), QLatin1String(c.key))
            << c.name;
    }
}

// A size in the key does not promise a separate file: both edit sizes lead to one drawing, and
// arrowLeft_32 leads to the unsized one. The delete icon has different drawings for 32 and 128, so
// the lookup cannot simply strip the suffix; it has to prefer a sized drawing where there is one.
TEST(IconHelperTest, SizedKeysShareTheDrawingUnlessOneOfTheirOwnExists) {
    EXPECT_EQ(IconHelper::resourcePath(QStringLiteral("assets/icons/arrowLeft_32.png")),
              IconHelper::resourcePath(QStringLiteral("assets/icons/arrowLeft.png")));
    EXPECT_EQ(IconHelper::resourcePath(QStringLiteral("assets/icons/edit_128.png")),
              IconHelper::resourcePath(QStringLiteral("assets/icons/edit_32.png")));
    EXPECT_NE(IconHelper::resourcePath(QStringLiteral("assets/icons/delete_128.png")),
              IconHelper::resourcePath(QStringLiteral("assets/icons/delete_32.png")));
}

// The third argument is the forced size and wins over the fourth: 20 forced with 32 given yields
// 20 x 20. Without it the fourth argument sets both sides.
TEST(IconHelperTest, BuildDrawsSquareAtTheForcedSizeElseTheSize) {
    const QPixmap sized =
        IconHelper::build(QStringLiteral("close"), std::nullopt, std::nullopt, 32, 1.0);
    EXPECT_EQ(sized.size(), QSize(32, 32));
    const QPixmap forced =
        IconHelper::build(QStringLiteral("close"), std::nullopt, qreal(20), 32, 1.0);
    EXPECT_EQ(forced.size(), QSize(20, 20));
    // A full key works here as well as a plain name. At ratio 2.0 the size 24 becomes 48 real
    // pixels a side, while the device-independent size stays 24.
    const QPixmap crisp = IconHelper::build(QStringLiteral("assets/icons/close.png"), std::nullopt,
                                            std::nullopt, 24, 2.0);
    EXPECT_EQ(crisp.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(crisp.devicePixelRatio(), 2.0);
    EXPECT_EQ(crisp.deviceIndependentSize(), QSizeF(24, 24));
    // A wide logo is fitted into the square, not stretched: rows above and below stay clear.
    const QImage logo = IconHelper::build(QStringLiteral("assets/images/logo_big.png"),
                                          std::nullopt, std::nullopt, 100, 1.0)
                            .toImage();
    // Column 50 is the middle of the 100-pixel square. Rows 1 and 98 lie just inside its upper and
    // lower edges, where a logo stretched to the full height would come.
    EXPECT_EQ(qAlpha(logo.pixel(50, 1)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(50, 98)), 0);
}

TEST(IconHelperTest, UnknownKeysDrawNothingAndWarnOnce) {
    // The rows miss in different ways: a name that does not exist, with and without a size, no
    // name before the extension, a path outside assets, a font that is not bundled, a missing
    // extension and an unknown folder. A lookup that accepted part of a key would let one of them
    // through.
    const char* unknown[] = {
        "assets/icons/noSuchIcon.png",
        "assets/images/noSuchPicture_32.png",
        "assets/icons/.png",
        "icons/close.png",
        "",
        "assets/fonts/Arial.ttf",
        "assets/icons/close",
        "assets/sounds/beep.png",
    };
    WarningCatcher catcher;
    for (const char* key : unknown) {
        const QString k = QString::fromLatin1(key);
        WarningCatcher::warnings().clear();
        EXPECT_TRUE(IconHelper::resourcePath(k).isEmpty()) << key;
        EXPECT_TRUE(IconHelper::pixmap(k, QSize(32, 32)).isNull()) << key;
        EXPECT_TRUE(IconHelper::image(k, QSize(32, 32)).isNull()) << key;
        EXPECT_TRUE(IconHelper::icon(k).isNull()) << key;
        EXPECT_TRUE(IconHelper::png(k, QSize(32, 32)).isEmpty()) << key;
        EXPECT_TRUE(IconHelper::naturalSize(k).isEmpty()) << key;
        // The six lookups above share one key and may log one warning between them, not one each;
        // none at all is accepted too. build comes after the count, so whatever it logs is not
        // held against the limit.
        EXPECT_LE(WarningCatcher::warnings().size(), 1) << key;
        EXPECT_TRUE(IconHelper::build(k).isNull()) << key;
    }
    WarningCatcher::warnings().clear();
    // No other test here asks for this key, so a warning that is given once per key is still due.
    IconHelper::resourcePath(QStringLiteral("assets/icons/anotherMissingOne.png"));
    EXPECT_EQ(WarningCatcher::warnings().size(), 1);
    EXPECT_TRUE(WarningCatcher::warnings().value(0).contains(QLatin1String("anotherMissingOne")));
}

TEST(IconHelperTest, TintPaintsEveryDrawnPixelInTheColourAndKeepsTheShape) {
    // The drawing is rendered with and without this colour, then compared pixel by pixel: alpha
    // must be equal everywhere, while the colour must become the tint.
    const QColor tint(AppColors::notificationInfo);
    const QString key = QString::fromLatin1(AppAssets::searchRed32);
    const QImage plain =
        IconHelper::image(key, QSize(64, 64)).convertToFormat(QImage::Format_ARGB32);
    const QImage tinted =
        IconHelper::image(key, QSize(64, 64), tint).convertToFormat(QImage::Format_ARGB32);
    int red = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QColor before = plain.pixelColor(x, y);
            const QColor after = tinted.pixelColor(x, y);
            // The first pixel with another alpha ends the test; a changed shape could otherwise
            // report thousands of failures from the 4096 pixels.
            ASSERT_EQ(before.alpha(), after.alpha()) << x << "," << y;
            // Partly covered edge pixels carry the premultiplication's rounding.
            if (after.alpha() == 255) {
                EXPECT_EQ(after.rgb(), tint.rgb()) << x << "," << y;
            } else if (after.alpha() > 100) {
                // At alpha 101 one step of a premultiplied channel is worth about 255 / 101 = 2.5
                // in the plain colour, which the tolerance of 3 takes in. The step grows as alpha
                // falls, so fainter pixels are not compared.
                EXPECT_NEAR(after.red(), tint.red(), 3) << x << "," << y;
                EXPECT_NEAR(after.green(), tint.green(), 3) << x << "," << y;
                EXPECT_NEAR(after.blue(), tint.blue(), 3) << x << "," << y;
            }
            // The condition adds 0 or 1. It counts nearly opaque pixels of exactly primaryRed in
            // the untinted picture, which proves that the tint had a different colour to replace.
            // rgb() reports full alpha on both sides, so a pixel of alpha 201 can match too.
            red += before.alpha() > 200 && before.rgb() == QColor(AppColors::primaryRed).rgb();
        }
    }
    EXPECT_GT(red, 20) << "the red search icon is drawn red";
}

TEST(IconHelperTest, IconDrawsAtTheAskedScaleAndFadesWhenDisabled) {
    const QIcon icon = IconHelper::icon(QString::fromLatin1(AppAssets::goto32));
    ASSERT_FALSE(icon.isNull());
    // pixmap takes the logical size and the ratio separately, so 24 x 24 at 2.0 must arrive as 48
    // x 48 real pixels and not as a 24-pixel drawing.
    const QPixmap normal = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(normal.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(normal.devicePixelRatio(), 2.0);
    const QPixmap disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled);
    const QImage on = icon.pixmap(QSize(24, 24), 1.0).toImage();
    const QImage off = disabled.toImage();
    // The strongest alpha of each picture is compared, so the test does not depend on where the
    // drawing has its solid pixels. Half of 255 is 127.5, and the tolerance of 2 lets the disabled
    // icon peak anywhere from 126 to 130.
    int strongest = 0;
    int strongestDisabled = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            strongest = qMax(strongest, qAlpha(on.pixel(x, y)));
            strongestDisabled = qMax(strongestDisabled, qAlpha(off.pixel(x, y)));
        }
    }
    EXPECT_EQ(strongest, 255);
    EXPECT_NEAR(strongestDisabled, 128, 2);
}

TEST(IconHelperTest, PngBytesReadBackAtTheAskedSize) {
    const QByteArray bytes =
        IconHelper::png(QString::fromLatin1(AppAssets::logoSmallRed), QSize(300, 80));
    // These eight bytes are the PNG signature. The escape \x89 ends before the P because P is no
    // hex digit.
    ASSERT_TRUE(bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    const QImage back = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(back.size(), QSize(300, 80));
    // A twentieth of the 24000 pixels is 1200. More than that must be covered, so a blank picture
    // of the right size fails.
    EXPECT_GT(coveredPixels(back), 300 * 80 / 20);
}

// In a box of 400 x 22 the height is the limit for any logo less than about 18 times as wide as it
// is high. The width then follows from the natural ratio: a picture of 4 to 1 would come out 88
// wide. One pixel of slack allows for rounding to whole pixels.
TEST(IconHelperTest, PixmapFittedKeepsTheDrawingsAspectRatio) {
    const QString key = QString::fromLatin1(AppAssets::logoSmall);
    const QSizeF natural = IconHelper::naturalSize(key);
    const QPixmap fitted = IconHelper::pixmapFitted(key, QSize(400, 22), std::nullopt, 1.0);
    EXPECT_EQ(fitted.height(), 22);
    EXPECT_NEAR(fitted.width(), 22 * natural.width() / natural.height(), 1.0);
}

// A picture's natural size, the box it has to fit and the size expected. An expected value left as
// {} is a default QSizeF, which holds -1 x -1 and not 0 x 0, so such a row asks for an invalid
// size back.
struct FitCase {
    QSizeF picture;
    QSizeF box;
    QSizeF expected;
};

TEST(IconHelperTest, GetImageSizeWithAspectRatio) {
    const FitCase cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},   // wider than the box: full width
        {{100, 200}, {100, 100}, {50, 100}},   // taller: full height
        {{400, 300}, {200, 150}, {200, 150}},  // same ratio: the box
        {{10, 10}, {300, 100}, {100, 100}},    // small pictures grow
        {{0, 10}, {300, 100}, {}},             // no picture
    };
    // The smaller of the two side ratios sets the scale. For 200 x 100 in 100 x 100 the ratios are
    // 0.5 and 1, giving 100 x 50; for 10 x 10 in 300 x 100 they are 30 and 10, giving 100 x 100.
    for (const auto& c : cases) {
        const QSizeF got = IconHelper::getImageSizeWithAspectRatio(c.picture, c.box);
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-9);
    }
}

TEST(AppFontsTest, EveryRoleLoadsAsLatoWithItsOwnFace) {
    // The faces must be registered before anything is matched against them, so a failed load ends
    // the test here.
    ASSERT_TRUE(AppFonts::load());
    EXPECT_TRUE(AppFonts::loadedFamilies().contains(QLatin1String(AppFonts::family)));
    struct RoleCase {
        AppFonts::Role role;
        QFont::Weight weight;
        const char* style;
    };
    const RoleCase cases[] = {
        {AppFonts::Role::regular, QFont::Normal, "Regular"},
        {AppFonts::Role::medium, QFont::Medium, "Medium"},
        {AppFonts::Role::bold, QFont::Bold, "Bold"},
        {AppFonts::Role::display, QFont::Black, "Black"},
    };
    for (const auto& c : cases) {
        // QFontInfo reports the font that Qt really matched, whereas QFont would only repeat the
        // request. A silent fallback to another family or weight shows up here.
        const QFontInfo info(AppFonts::font(c.role, 20));
        EXPECT_EQ(info.family(), QLatin1String("Lato")) << c.style;
        EXPECT_EQ(info.weight(), c.weight) << c.style;
        EXPECT_EQ(info.styleName(), QLatin1String(c.style));
        EXPECT_EQ(info.pixelSize(), 20);
    }
}

// The design's family names are only labels for roles. The test above shows that these roles
// resolve to Lato faces, with the display role of Sofia being the Black one.
TEST(AppFontsTest, DesignFamilyNamesMapToTheirRoles) {
    EXPECT_EQ(AppFonts::roleOfDesignFamily(QStringLiteral("Gilroy")), AppFonts::Role::regular);
    EXPECT_EQ(AppFonts::roleOfDesignFamily(QStringLiteral("Gilroy-Medium")),
              AppFonts::Role::medium);
    EXPECT_EQ(AppFonts::roleOfDesignFamily(QStringLiteral("Gilroy-Bold")), AppFonts::Role::bold);
    EXPECT_EQ(AppFonts::roleOfDesignFamily(QStringLiteral("Sofia")), AppFonts::Role::display);
}

TEST(AppFontsTest, ReportFontKeysGiveThreeDistinctLatoFiles) {
    // The order matters: the expected styles and the design names below are picked by the same
    // index.
    const QStringList keys = AppFonts::pdfFontKeys();
    ASSERT_EQ(keys, (QStringList{QStringLiteral("assets/fonts/Gilroy-Regular.ttf"),
                                 QStringLiteral("assets/fonts/Gilroy-Bold.ttf"),
                                 QStringLiteral("assets/fonts/Sofia.ttf")}));
    const char* expectedStyles[] = {"Regular", "Bold", "Black"};
    QSet<QByteArray> seen;
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray bytes = AppFonts::bytesOfKey(keys[i]);
        // A truncated or placeholder file would fall below this size.
        ASSERT_GT(bytes.size(), 10000) << keys[i].toStdString();
        seen.insert(bytes);
        // The icon helper and the font helper must lead from one font key to the same resource.
        EXPECT_EQ(IconHelper::resourcePath(keys[i]), AppFonts::resourcePathOfKey(keys[i]));
        // Registering the bytes from memory proves that they form a readable font; a refused font
        // gives -1. Despite the design name in the key, the family found inside must be Lato.
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        ASSERT_GE(id, 0);
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QLatin1String("Lato")));
        // Index 0 stands for Gilroy, 1 for Gilroy-Bold and 2 for Sofia. The path of the matching
        // role must contain the style name at that index, which ties the report's fonts to the
        // window's roles.
        EXPECT_TRUE(AppFonts::resourcePath(
                        AppFonts::roleOfDesignFamily(i == 0   ? QStringLiteral("Gilroy")
                                                     : i == 1 ? QStringLiteral("Gilroy-Bold")
                                                              : QStringLiteral("Sofia")))
                        .contains(QLatin1String(expectedStyles[i])));
    }
    // The set holds file contents, so fewer than three entries means that two keys deliver the
    // same face.
    EXPECT_EQ(seen.size(), 3);
    WarningCatcher catcher;
    // Drops what an earlier catcher may have left in the shared list, so that the count below
    // belongs to this one lookup.
    WarningCatcher::warnings().clear();
    EXPECT_TRUE(AppFonts::bytesOfKey(QStringLiteral("assets/fonts/Gilroy-Thin.ttf")).isEmpty());
    EXPECT_EQ(WarningCatcher::warnings().size(), 1);
}

// A compiled-in file's bytes: a font stored as it is, taken in place in the program's image; a
// compressed picture, unpacked; the same bytes as its source file either way. A folder and a
// missing path have none.
TEST(ResourceBytes, GivesEachFileItsOwnBytesAndNoneForTheRest) {
    // Each row pairs a path inside the program with the file on disk it was built from. The
    // directory macros have to be string literals, because they are joined to the file name at
    // compile time.
    const struct {
        QString resource;
        QString source;
    } files[] = {
        {QStringLiteral(":/fonts/Lato-Regular.ttf"),
         QStringLiteral(ZELMOR_LATO_DIR "/Lato-Regular.ttf")},
        {QStringLiteral(":/assets/icons/add.svg"),
         QStringLiteral(ZELMOR_SOURCE_DIR "/assets/icons/add.svg")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.resource.toStdString());
        QFile source(file.source);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> bytes = resourceBytes(file.resource);
        // Checked with an assertion because reading through an empty optional is undefined.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, source.readAll());
    }
    // Having no bytes is reported as an empty optional, not as an empty QByteArray.
    EXPECT_EQ(resourceBytes(QStringLiteral(":/fonts")), std::nullopt);
    EXPECT_EQ(resourceBytes(QStringLiteral(":/fonts/Gilroy-Thin.ttf")), std::nullopt);
}

// The smallest rectangle holding every pixel that differs from the background.
QRect inkBounds(const QImage& image, QRgb background) {
    // Starts as a null rectangle, and uniting that with another gives the other, so the first
    // differing pixel becomes the box and later ones extend it. Pixels at (3, 5) and (7, 2) give a
    // box from column 3 to 7 and row 2 to 5. An image of pure background returns the null
    // rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A line drawn from the face's outlines lands where Qt's own text drawing puts it: the same
// width, extent and ink, to the pixel, at the sizes the screens use and at twice the scale.
TEST(TextOutlineTest, DrawsALineWhereQtsTextDrawingPutsIt) {
    const std::optional<QByteArray> face =
        resourceBytes(AppFonts::resourcePath(AppFonts::Role::regular));
    ASSERT_TRUE(face.has_value());
    // The texts mix accents above capitals with cedillas, commas and a j that reach below the
    // baseline, so the upper and lower edges are both put to the test. AVATAR brings letter pairs
    // that fonts commonly kern, which affects the width.
    const struct {
        const char* text;
        int pixelSize;
        qreal ratio;
    } cases[] = {
        {"Versão 0.12.0", 14, 1}, {"Versão 0.12.0", 14, 2}, {"AVATAR Tôj, fé!", 28, 1},
        {"ç ~ ÃÇÕ 123", 11, 2},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pixelSize) + " px × " +
                     std::to_string(c.ratio));
        const TextOutline line = TextOutline::of(*face, text, c.pixelSize);
        const QFontMetricsF metrics(AppFonts::font(AppFonts::Role::regular, c.pixelSize));
        // The outline's own measurements must agree with Qt's metrics for the same face and size
        // to within one logical pixel, before any drawing is compared.
        EXPECT_NEAR(line.advance, metrics.horizontalAdvance(text), 1.0);
        EXPECT_NEAR(line.ascent, metrics.ascent(), 1.0);
        EXPECT_NEAR(line.descent, metrics.descent(), 1.0);

        // Ten pixels stay free on each side, and the baseline sits at one and a half times the
        // text size. At 14 the picture is 28 high with the baseline at 21, leaving 7 below for
        // descending strokes.
        const QSize size(qRound(line.advance) + 20, c.pixelSize * 2);
        // The image is allocated in real pixels, and the ratio set next lets both painters work in
        // logical coordinates.
        QImage drawn(size * c.ratio, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(c.ratio);
        // Copied after the ratio is set, so both images have the same size and scale. The copy
        // shares its pixels only until the first fill separates them.
        QImage qts = drawn;
        const QPointF baseline(10, c.pixelSize * 1.5);
        drawn.fill(Qt::white);
        qts.fill(Qt::white);
        {
            // The scope ends this painter before inkBounds reads the image; the second block does
            // the same.
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            // The path's origin lies on the baseline, so moving the origin there matches the point
            // that drawText takes.
            painter.translate(baseline);
            painter.fillPath(line.path, Qt::black);
        }
        {
            QPainter painter(&qts);
            painter.setFont(AppFonts::font(AppFonts::Role::regular, c.pixelSize));
            painter.setPen(Qt::black);
            painter.drawText(baseline, text);
        }
        const QRect ink = inkBounds(drawn, qRgb(255, 255, 255));
        const QRect qtInk = inkBounds(qts, qRgb(255, 255, 255));
        // An empty box has no meaningful edges to compare with Qt's.
        ASSERT_FALSE(ink.isEmpty());
        // The ink boxes are measured in real pixels. One logical pixel of slack is therefore 1 at
        // ratio 1 and 2 at ratio 2.
        const int slack = qCeil(c.ratio);
        EXPECT_LE(std::abs(ink.left() - qtInk.left()), slack) << ink.left() << " " << qtInk.left();
        EXPECT_LE(std::abs(ink.right() - qtInk.right()), slack) << ink.right() << " " << qtInk.right();
        EXPECT_LE(std::abs(ink.top() - qtInk.top()), slack) << ink.top() << " " << qtInk.top();
        EXPECT_LE(std::abs(ink.bottom() - qtInk.bottom()), slack)
            << ink.bottom() << " " << qtInk.bottom();
    }
}

// Nothing to draw: bytes that are not a face give an empty line; an empty text, a line with the
// face's extent and no width.
TEST(TextOutlineTest, NotAFaceOrNoTextDrawsNothing) {
    const TextOutline notAFace =
        TextOutline::of(QByteArray("not a font at all"), QStringLiteral("Versão"), 14);
    EXPECT_TRUE(notAFace.path.isEmpty());
    EXPECT_EQ(notAFace.advance, 0);
    EXPECT_EQ(notAFace.ascent, 0);
    EXPECT_TRUE(TextOutline::of(QByteArray(), QStringLiteral("Versão"), 14).path.isEmpty());

    const std::optional<QByteArray> face =
        resourceBytes(AppFonts::resourcePath(AppFonts::Role::regular));
    ASSERT_TRUE(face.has_value());
    // With a valid face the ascent stays above zero even though there is nothing to draw. That
    // distinguishes an empty text from bytes that are no font, where the ascent is 0 as well.
    const TextOutline empty = TextOutline::of(*face, QString(), 14);
    EXPECT_TRUE(empty.path.isEmpty());
    EXPECT_EQ(empty.advance, 0);
    EXPECT_GT(empty.ascent, 0);
}

// QRgb is written as 0xAARRGGBB, so the leading FF of each expected value demands an opaque
// colour.
struct ColourCase {
    const char* name;
    QRgb value;
    QRgb expected;
};

TEST(AppColorsTest, ValuesOfTheDesign) {
    const ColourCase cases[] = {
        {"primaryRed", AppColors::primaryRed, 0xFFA62017},
        {"darkRed", AppColors::darkRed, 0xFF781710},
        {"text", AppColors::text, 0xFF2F2F2F},
        {"defaultFontColor", AppTextStyles::defaultFontColor, 0xFF2F2F2F},
        {"secondaryText", AppColors::secondaryText, 0xFF8F8F8F},
        {"lightGrey", AppColors::lightGrey, 0xFFD9D9D9},
        {"sidebarGrey", AppColors::sidebarGrey, 0xFFF2F2F2},
        {"offWhite", AppColors::offWhite, 0xFFFAFAFA},
        {"fieldError", AppColors::fieldError, 0xFFA72A2A},
        {"fieldErrorFocused", AppColors::fieldErrorFocused, 0xFFE33838},
        {"background", AppColors::background, 0xFFFFFFFF},
        {"notificationSuccess", AppColors::notificationSuccess, 0xFF7DC58C},
        {"notificationFailed", AppColors::notificationFailed, 0xFFA72A2A},
        {"notificationInfo", AppColors::notificationInfo, 0xFF50A6DA},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
    // These are the same channels in decimal: 0xA62017 splits into A6, 20 and 17, which are 166,
    // 32 and 23. A change to the window colour has to be carried over to the report colour, or the
    // comparisons below fail.
    EXPECT_EQ(AppColors::pdfRedZelmor, (PdfRgb{166, 32, 23}));
    EXPECT_EQ(AppColors::pdfBlackFont, (PdfRgb{47, 47, 47}));
    EXPECT_EQ(AppColors::pdfGrayLight, (PdfRgb{217, 217, 217}));
    EXPECT_EQ(AppColors::pdfWhite, (PdfRgb{255, 255, 255}));
    // The report's colours are the window's.
    EXPECT_EQ(AppColors::pdfRedZelmor.toColor().rgb(), AppColors::primaryRed);
    EXPECT_EQ(AppColors::pdfBlackFont.toColor().rgb(), AppColors::text);
    EXPECT_EQ(AppColors::pdfGrayLight.toColor().rgb(), AppColors::lightGrey);
}

TEST(AppSpaceTest, Gaps) {
    EXPECT_EQ(AppSpace::s, 4);
    EXPECT_EQ(AppSpace::n, 8);
    EXPECT_EQ(AppSpace::main, 12);
    EXPECT_EQ(AppSpace::l, 16);
    EXPECT_EQ(AppSpace::xl, 24);
}

// pixelSize and letterSpacing describe the font asked for, weight and styleName the face that must
// be matched. A spacing of 0.32 is 20.48 steps of 1/64, so it cannot be stored exactly and is
// compared with a tolerance.
struct StyleCase {
    const char* name;
    TextStyle style;
    int pixelSize;
    QFont::Weight weight;
    const char* styleName;
    qreal letterSpacing;
};

TEST(AppTextStylesTest, SizesWeightsAndFaces) {
    const StyleCase cases[] = {
        {"xs", AppTextStyles::xs(), 12, QFont::Normal, "Regular", 0},
        {"s", AppTextStyles::s(), 14, QFont::Normal, "Regular", 0},
        {"normal", AppTextStyles::normal(), 18, QFont::Normal, "Regular", 0.32},
        {"l", AppTextStyles::l(), 24, QFont::Normal, "Regular", 0},
        {"xxl", AppTextStyles::xxl(), 60, QFont::Normal, "Regular", 0},
        {"custom", AppTextStyles::custom(30), 30, QFont::Bold, "Bold", 0},
        {"pageTitle", AppTextStyles::pageTitle(), 60, QFont::Black, "Black", 0},
        {"subTitle", AppTextStyles::subTitle(), 24, QFont::Medium, "Medium", 0},
        {"s.bold", AppTextStyles::s().bold(), 14, QFont::Bold, "Bold", 0},
        {"s.gilroyBold", AppTextStyles::s().gilroyBold(), 14, QFont::Bold, "Bold", 0},
        {"l.sofia", AppTextStyles::l().sofia(), 24, QFont::Black, "Black", 0},
    };
    for (const auto& c : cases) {
        const QFont font = c.style.font();
        // Size and spacing are read from the QFont as requested, while family, weight and style
        // come from QFontInfo below as matched. A style that names a face which is not loaded
        // passes the first group and fails the second.
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(c.style.color.rgba(), AppTextStyles::defaultFontColor) << c.name;
        // QFont keeps spacing in 1/64 px.
        EXPECT_NEAR(font.letterSpacing(), c.letterSpacing, 1.0 / 64) << c.name;
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QLatin1String("Lato")) << c.name;
        EXPECT_EQ(info.weight(), c.weight) << c.name;
        EXPECT_EQ(info.styleName(), QLatin1String(c.styleName)) << c.name;
    }
}

TEST(AppTextStylesTest, ModifiersChangeOnlyWhatTheyName) {
    const TextStyle base = AppTextStyles::normal(QColor(AppColors::primaryRed));
    EXPECT_EQ(base.color.rgba(), AppColors::primaryRed);
    // Alpha alone may change: rgb() leaves alpha out, so the next check but one compares the pure
    // colour.
    const TextStyle faded = base.halfOpacity();
    EXPECT_NEAR(faded.color.alphaF(), 0.5, 0.01);
    EXPECT_EQ(faded.color.rgb(), base.color.rgb());
    EXPECT_TRUE(base.underline().font().underline());
    // The call above returned a changed copy, so the base style must still be without the
    // underline.
    EXPECT_FALSE(base.font().underline());
    EXPECT_EQ(base.underline().pixelSize, base.pixelSize);
    // Letter spacing is kept in pixels and does not scale with the size: 0.32 stays 0.32 at size
    // 40.
    EXPECT_EQ(base.withSize(40).letterSpacing, base.letterSpacing);
    EXPECT_EQ(base.withColor(Qt::white).pixelSize, 18);
    // Only fragments of the style sheet are searched for, so the order and wording of the rest are
    // left open.
    EXPECT_TRUE(base.underline().styleSheet().contains(QLatin1String("underline")));
    EXPECT_TRUE(base.styleSheet().contains(QLatin1String("18px")));
}

TEST(AppThemeTest, ApplicationUsesLatoAndTheRedPalette) {
    // The cast gives null when there is no application or it is not a QApplication, and the
    // assertion then stops the test before the pointer is used.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // The font and palette are read back from the application itself. Nothing here restores the
    // old ones, so they stay in force for tests that run later in the same process.
    EXPECT_TRUE(AppTheme::apply(*app));
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QLatin1String("Lato"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgb(), AppColors::primaryRed);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText).rgb(), AppColors::text);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(), AppColors::background);
}

TEST(AppBoxTest, RedGradientRunsLeftToRightFromDarkRed) {
    const QLinearGradient gradient = AppBox::redGradient(QRectF(0, 0, 200, 50));
    // Both ends have y = 0, so the colour changes only along x and the height of 50 plays no part.
    EXPECT_EQ(gradient.start(), QPointF(0, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(200, 0));
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(gradient.stops().first().second.rgb(), AppColors::darkRed);
    EXPECT_EQ(gradient.stops().last().second.rgb(), AppColors::primaryRed);
    // Top-only rounding leaves the bottom corners square.
    const QPainterPath top = AppBox::roundedPath(QRectF(0, 0, 100, 60), 10, AppBox::Side::top);
    // With radius 10 the corner's circle is centred on (10, 10). The point (0.5, 0.5) lies about
    // 13.4 from it and so falls outside, while the same distance from a square corner is still
    // inside.
    EXPECT_FALSE(top.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(top.contains(QPointF(0.5, 59.5)));
    EXPECT_TRUE(top.contains(QPointF(99.5, 59.5)));
    // Rounding the right side must cut both right corners and leave the left ones square.
    const QPainterPath right = AppBox::roundedPath(QRectF(0, 0, 100, 60), 10, AppBox::Side::right);
    EXPECT_TRUE(right.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(right.contains(QPointF(99.5, 0.5)));
    EXPECT_FALSE(right.contains(QPointF(99.5, 59.5)));
}

// Draws every picture on one sheet, for a person to look at: dark drawings on white, the
// drawings made for red surfaces on red, each at 1x and 2x, with its key under it.
TEST(ContactSheetTest, SavesEveryPictureOnOneSheet) {
    const QStringList keys = everyProgramKey();
    const int cell = 180;
    const int columns = 6;
    // Rounds up, so a partly filled last row gets its space: 13 keys give (13 + 5) / 6 = 3 rows.
    const int rows = int((keys.size() + columns - 1) / columns);
    // Allocated at twice the logical size. With the ratio set on the next line, all coordinates
    // below are logical, so a cell measures 180 although it covers 360 real pixels.
    QImage sheet(columns * cell * 2, rows * cell * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2.0);
    sheet.fill(QColor(AppColors::background));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(AppTextStyles::xs().font());
    const QSet<QString> onRed{
        QLatin1String(AppAssets::logoSmall),      QLatin1String(AppAssets::logoBig),
        QLatin1String(AppAssets::windowMinimize), QLatin1String(AppAssets::windowMaximize),
        QLatin1String(AppAssets::windowRestore),  QLatin1String(AppAssets::windowClose)};
    for (int i = 0; i < keys.size(); ++i) {
        // Cells fill row by row: index 7 lands in column 1 of row 1, at (180, 180).
        const QRect box((i % columns) * cell, (i / columns) * cell, cell, cell);
        // The larger bottom margin of 36 leaves room for the label, which is 30 high.
        const QRect tile = box.adjusted(6, 6, -6, -36);
        const bool red = onRed.contains(keys[i]);
        painter.setPen(QColor(AppColors::lightGrey));
        painter.setBrush(red ? QBrush(AppBox::redGradient(tile))
                             : QBrush(QColor(AppColors::sidebarGrey)));
        painter.drawRoundedRect(tile, AppBox::radiusMedium, AppBox::radiusMedium);
        const QSizeF natural = IconHelper::naturalSize(keys[i]);
        const bool isIcon = keys[i].startsWith(QLatin1String("assets/icons/"));
        if (isIcon) {
            // The icon at 24 (the size screens use most) and large.
            painter.drawPixmap(tile.left() + 12, tile.center().y() - 12,
                               IconHelper::pixmap(keys[i], QSize(24, 24), std::nullopt, 2.0));
            painter.drawPixmap(tile.left() + 56, tile.top() + 14,
                               IconHelper::pixmap(keys[i], QSize(96, 96), std::nullopt, 2.0));
        } else {
            // Taking 16 off each dimension keeps at least 8 pixels free around the picture, apart
            // from rounding.
            const QSizeF fit = IconHelper::getImageSizeWithAspectRatio(
                natural, QSizeF(tile.size() - QSize(16, 16)));
            const QPixmap picture =
                IconHelper::pixmapFitted(keys[i], fit.toSize(), std::nullopt, 2.0);
            // The pixmap holds twice as many real pixels, so centring has to use its logical size.
            // QRect::center names a whole pixel, and the added 0.5 moves to the middle of that
            // pixel.
            const QSizeF drawn = picture.deviceIndependentSize();
            painter.drawPixmap(QPointF(tile.center().x() - drawn.width() / 2 + 0.5,
                                       tile.center().y() - drawn.height() / 2 + 0.5),
                               picture);
        }
        painter.setPen(QColor(AppColors::text));
        QString label = keys[i];
        label.remove(QLatin1String("assets/"));
        // Keys contain no spaces, so a long one can only be broken if wrapping is allowed
        // anywhere.
        painter.drawText(QRect(box.left() + 4, box.bottom() - 32, cell - 8, 30),
                         Qt::AlignCenter | Qt::TextWrapAnywhere, label);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    // mkpath also succeeds when the folder is already there, so a repeated run replaces the
    // earlier sheet.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(ZELMOR_SCREENSHOT_DIR)));
    const QString file = QStringLiteral(ZELMOR_SCREENSHOT_DIR "/assets_contact_sheet.png");
    ASSERT_TRUE(sheet.save(file));
}

// The instrument pictures large, on the two surfaces they are shown on: the red gradient of the
// connected-device card and the grey panel of the device information card.
TEST(ContactSheetTest, SavesTheInstrumentPicturesLarge) {
    const auto& rows = EnumTable<DeviceModelVersionEnum>::rows;
    const QSize cell(360, 260);
    const int columns = 3;
    // The 2 and 3 in the row count round up for columns = 3 and have to change with it: four
    // models give (4 + 2) / 3 = 2 rows. The last factor in each dimension is the scale of 2.
    QImage sheet(cell.width() * columns * 2, cell.height() * int((rows.size() + 2) / 3) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2.0);
    sheet.fill(QColor(AppColors::background));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(rows.size()); ++i) {
        const QRect box(QPoint((i % columns) * cell.width(), (i / columns) * cell.height()), cell);
        const QRect tile = box.adjusted(8, 8, -8, -8);
        const QPainterPath path = AppBox::roundedPath(tile, AppBox::radiusLarge);
        // The surfaces alternate by index, so each model is drawn on one of them and not on both.
        if (i % 2 == 0) {
            painter.fillPath(path, AppBox::redGradient(tile));
        } else {
            painter.fillPath(path, QColor(AppColors::lightGrey));
        }
        // Taking 24 off both dimensions leaves about 12 logical pixels around the picture at the
        // least. The pixmap is rendered at 2.0 to match the sheet.
        const QPixmap picture = IconHelper::pixmapFitted(
            fromView(rows[size_t(i)].image), tile.size() - QSize(24, 24), std::nullopt, 2.0);
        const QSizeF drawn = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF(tile.center().x() - drawn.width() / 2 + 0.5,
                                   tile.center().y() - drawn.height() / 2 + 0.5),
                           picture);
    }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(ZELMOR_SCREENSHOT_DIR)));
    ASSERT_TRUE(sheet.save(QStringLiteral(ZELMOR_SCREENSHOT_DIR "/instrument_pictures.png")));
}

}  // namespace
}  // namespace zelmor

namespace zelmor {
namespace {

// The program's scroll bars: the handle is grey on a light track wherever the value puts it, and
// a click on the track beside it turns a page.
TEST(AppStyleScrollBar, HandleIsSeenWhereTheValueIsAndTheTrackTurnsPages) {
    // The bar sets no style of its own, so it is drawn and operated by whatever style the
    // application has at this point.
    QScrollBar bar(Qt::Vertical);
    // Range plus page step make 1000 units over 400 pixels. These numbers and the height fix every
    // coordinate below, so they can only be changed together.
    bar.setRange(0, 900);
    bar.setPageStep(100);
    bar.resize(14, 400);
    bar.show();
    // The grabs and the mouse click below need a window that is really shown, so the test waits
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const int centre = bar.width() / 2;
    // handleY is the expected middle of the handle and trackY a point clear of it. The handle can
    // travel 400 - 40 = 360 pixels, so value 450 of 900 starts it at 180 and puts its middle at
    // 200; value 900 gives 360 and 380.
    struct Case {
        int value;
        int handleY;
        int trackY;
    };
    // A tenth of the range is in view, so the handle is a tenth of the bar: 40 pixels.
    for (const Case& c : {Case{0, 20, 380}, Case{900, 380, 20}, Case{450, 200, 60}}) {
        SCOPED_TRACE(c.value);
        bar.setValue(c.value);
        const QImage picture = bar.grab().toImage();
        // The handle may be drawn as under the mouse: the offscreen pointer is wherever it is.
        const QRgb handle = picture.pixel(centre, c.handleY);
        EXPECT_TRUE(handle == AppStyle::kHandle || handle == AppStyle::kHandleActive) << handle;
        EXPECT_EQ(picture.pixel(centre, c.trackY), QColor(AppColors::sidebarGrey).rgb());
    }
    // Back at 0 the handle covers the top 40 pixels, so a click at 300 falls on the track below
    // it.
    bar.setValue(0);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(centre, 300));
    // One click adds one page step, 0 + 100. A style that jumps to the clicked place would land
    // near 700 instead.
    EXPECT_EQ(bar.value(), 100);
}

}  // namespace
}  // namespace zelmor
