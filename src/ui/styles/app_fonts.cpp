/*
 * Registers the bundled Lato faces with Qt's font database and maps roles, design family names and
 * asset keys onto them. One table ties each role to its file and weight, and the path, weight and
 * registration code all go through it. load() fills a process-wide state guarded by a mutex, and
 * loadedFamilies() reads the family names back from it. Building a font names only a family and a
 * weight and does not trigger a load, so load() has to be called separately.
 */
#include "ui/styles/app_fonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <optional>

#include "core/helpers/resource_bytes.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "zelmor.ui.fonts")

struct FaceRow {
    AppFonts::Role role;
    const char* file;
    QFont::Weight weight;
};

// Lato-Black is the display face: the heaviest cut stands in for the titling face of the
// design.
constexpr std::array<FaceRow, 4> kFaces{{
    {AppFonts::Role::regular, "Lato-Regular.ttf", QFont::Normal},
    {AppFonts::Role::medium, "Lato-Medium.ttf", QFont::Medium},
    {AppFonts::Role::bold, "Lato-Bold.ttf", QFont::Bold},
    {AppFonts::Role::display, "Lato-Black.ttf", QFont::Black},
}};

// Falls back to the regular row for a role outside the table, so callers get a valid reference
// into static data.
const FaceRow& faceOf(AppFonts::Role role) {
    for (const auto& row : kFaces) {
        if (row.role == role) {
            return row;
        }
    }
    return kFaces[0];
}

// `tried` and `loaded` are indexed like kFaces; the mutex guards both arrays and the family list.
struct LoadState {
    QMutex mutex;
    std::array<bool, kFaces.size()> tried{};
    std::array<bool, kFaces.size()> loaded{};
    QStringList families;
};

LoadState& loadState() {
    static LoadState state;
    return state;
}

// Registers one face and adds its family names to `families`; false, with a warning, when the
// database refuses it.
bool registerFace(const FaceRow& row, QStringList& families) {
    const QString path = AppFonts::resourcePath(row.role);
    // The faces are stored uncompressed: the database reads them in place in the program's
    // image, with no copy unpacked on the heap.
    const std::optional<QByteArray> bytes = resourceBytes(path);
    // A resource that could not be read gets -1, the value the database returns for data it
    // refuses, so one check covers both.
    const int id = bytes ? QFontDatabase::addApplicationFontFromData(*bytes) : -1;
    if (id < 0) {
        qCWarning(lcFonts) << "could not load the font" << path;
        return false;
    }
    // The files can report the same family name, and the list keeps each name once.
    for (const QString& name : QFontDatabase::applicationFontFamilies(id)) {
        if (!families.contains(name)) {
            families.append(name);
        }
    }
    return true;
}

}  // namespace

bool AppFonts::load() {
    auto& state = loadState();
    // Held during registration too: a second thread waits here and then gets the finished answer.
    QMutexLocker lock(&state.mutex);
    bool ok = true;
    for (std::size_t face = 0; face < kFaces.size(); ++face) {
        // A face gets one attempt per process. After a failure, later calls repeat the stored
        // answer and neither register nor warn again.
        if (!state.tried[face]) {
            state.tried[face] = true;
            state.loaded[face] = registerFace(kFaces[face], state.families);
        }
        // One failed face makes the answer false, but the loop goes on so the remaining faces
        // still get registered.
        ok = state.loaded[face] && ok;
    }
    return ok;
}

QString AppFonts::resourcePath(Role role) {
    return QStringLiteral(":/fonts/") + QLatin1String(faceOf(role).file);
}

QFont::Weight AppFonts::weight(Role role) {
    return faceOf(role).weight;
}

// The match is exact and case-sensitive; plain "Gilroy" has no test of its own and reaches the
// regular role through the last line.
AppFonts::Role AppFonts::roleOfDesignFamily(const QString& designFamily) {
    if (designFamily == QLatin1String(gilroyMedium)) {
        return Role::medium;
    }
    if (designFamily == QLatin1String(gilroyBold)) {
        return Role::bold;
    }
    if (designFamily == QLatin1String(sofia)) {
        return Role::display;
    }
    return Role::regular;
}

QFont AppFonts::font(Role role, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setWeight(weight(role));
    return font;
}

// Keys are compared whole. The medium key is answered here although pdfFontKeys() does not list
// it.
QString AppFonts::resourcePathOfKey(const QString& key) {
    if (key == QLatin1String("assets/fonts/Gilroy-Regular.ttf")) {
        return resourcePath(Role::regular);
    }
    if (key == QLatin1String("assets/fonts/Gilroy-Medium.ttf")) {
        return resourcePath(Role::medium);
    }
    if (key == QLatin1String("assets/fonts/Gilroy-Bold.ttf")) {
        return resourcePath(Role::bold);
    }
    if (key == QLatin1String("assets/fonts/Sofia.ttf")) {
        return resourcePath(Role::display);
    }
    return {};
}

QByteArray AppFonts::bytesOfKey(const QString& key) {
    const QString path = resourcePathOfKey(key);
    if (path.isEmpty()) {
        qCWarning(lcFonts) << "no font behind the asset key" << key;
        return {};
    }
    std::optional<QByteArray> bytes = resourceBytes(path);
    if (!bytes) {
        qCWarning(lcFonts) << "could not read" << path;
        return {};
    }
    return *std::move(bytes);
}

QStringList AppFonts::pdfFontKeys() {
    return {QStringLiteral("assets/fonts/Gilroy-Regular.ttf"),
            QStringLiteral("assets/fonts/Gilroy-Bold.ttf"),
            QStringLiteral("assets/fonts/Sofia.ttf")};
}

// Hands out a copy made under the lock; the list is empty until load() has registered a face.
QStringList AppFonts::loadedFamilies() {
    auto& state = loadState();
    QMutexLocker lock(&state.mutex);
    return state.families;
}

}  // namespace zelmor
