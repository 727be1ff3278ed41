#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

namespace zelmor {

// The typefaces of the window and the reports. The design's "Gilroy" (regular, medium, bold) and
// "Sofia" (page titles) are proprietary; we ship Lato (OFL) from Debian's fonts-lato instead, in
// the same roles. The files are in the resources under ":/fonts/".
struct AppFonts {
    enum class Role { regular, medium, bold, display };

    // The family every role registers as; the roles differ by weight.
    static constexpr const char* family = "Lato";

    // The design's family names, kept as the names code asks for.
    static constexpr const char* gilroy = "Gilroy";
    static constexpr const char* gilroyMedium = "Gilroy-Medium";
    static constexpr const char* gilroyBold = "Gilroy-Bold";
    static constexpr const char* sofia = "Sofia";

    // Registers the four faces with the font database. Safe to call more than once; answers
    // whether every face loaded. The first call starts the database itself (fontconfig reads
    // the system's configuration and every installed font is listed): the program makes it
    // right after its window's first frame (see TextOutline).
    static bool load();

    // The resource path of a role's file, e.g. ":/fonts/Lato-Bold.ttf".
    static QString resourcePath(Role role);
    // The weight that selects a role's face within the family.
    static QFont::Weight weight(Role role);
    // The role behind one of the design's family names (unknown names are regular text).
    static Role roleOfDesignFamily(const QString& designFamily);
    // A font of `role` at `pixelSize` logical pixels.
    static QFont font(Role role, int pixelSize);

    // The resource path behind one of the asset keys the report service asks for
    // ("assets/fonts/Gilroy-Regular.ttf", "assets/fonts/Gilroy-Bold.ttf",
    // "assets/fonts/Sofia.ttf"); empty for another key.
    static QString resourcePathOfKey(const QString& key);
    // The bytes of a font asset key (for writers that embed fonts from bytes); empty, with a
    // warning, for an unknown key.
    static QByteArray bytesOfKey(const QString& key);
    // The three files the PDF writer embeds, in its order: regular, bold, display.
    static QStringList pdfFontKeys();

    // Families the font database reported for the loaded files (after load()).
    static QStringList loadedFamilies();
};

}  // namespace zelmor
