/*
 * Builds one painter path for a line of text from a font face held in memory. For each code point
 * the pen first shifts by the kerning, then FreeType walks the glyph's outline and the four
 * callbacks append its segments to the shared path, and the glyph's advance moves the pen on.
 * Everything read from the face is in font units, and a single factor turns it into pixels.
 */
#include "ui/styles/text_outline.h"

#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace zelmor {

namespace {

// FreeType hands the outline over in font units, y upwards, as TrueType quadratic and CFF cubic
// segments.
struct Decomposed {
    QPainterPath& path;
    QPointF origin;
    qreal scale;

    QPointF at(const FT_Vector* point) const {
        // At 20 pixels and 1000 units per em the scale is 0.02, so the point (500, 700) lands 10
        // right of the origin and 14 above it.
        return origin + QPointF(point->x * scale, -point->y * scale);
    }
};

int moveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposed*>(user);
    // FreeType reports no end of a contour, so the start of the next one closes it; the last is
    // closed after the decomposition.
    d->path.closeSubpath();
    d->path.moveTo(d->at(to));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposed*>(user);
    d->path.lineTo(d->at(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposed*>(user);
    d->path.quadTo(d->at(control), d->at(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
            void* user) {
    auto* d = static_cast<Decomposed*>(user);
    d->path.cubicTo(d->at(control1), d->at(control2), d->at(to));
    return 0;
}

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

TextOutline TextOutline::of(const QByteArray& faceBytes, const QString& text, qreal pixelSize) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return {};
    const std::unique_ptr<FT_LibraryRec_, LibraryDone> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(faceBytes.constData()),
                           static_cast<FT_Long>(faceBytes.size()), 0, &rawFace) != 0)
        return {};
    // Declared after the library so that it is destroyed first: FT_Done_FreeType also discards the
    // library's faces, and the face must not be released after that.
    const std::unique_ptr<FT_FaceRec_, FaceDone> face(rawFace);
    if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0)
        return {};

    TextOutline line;
    const qreal scale = pixelSize / face->units_per_EM;
    line.ascent = face->ascender * scale;
    line.descent = -face->descender * scale;
    // Overlapping contours of a glyph stay filled; the odd-even default would leave holes where
    // they cross.
    line.path.setFillRule(Qt::WindingFill);
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    FT_UInt previous = 0;
    for (const char32_t codePoint : text.toUcs4()) {
        const FT_UInt glyph = FT_Get_Char_Index(face.get(), codePoint);
        // Index 0 is both the start of the line and the missing glyph, so neither is kerned with
        // what follows.
        if (previous != 0 && FT_HAS_KERNING(face.get())) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face.get(), previous, glyph, FT_KERNING_UNSCALED, &kerning) == 0)
                line.advance += kerning.x * scale;
        }
        previous = glyph;
        // Unscaled and unhinted: the outline as designed, scaled here, so that it stays exact at
        // any device pixel ratio the painter draws it at.
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING |
                                                 FT_LOAD_NO_BITMAP) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            Decomposed decomposed{line.path, QPointF(line.advance, 0), scale};
            FT_Outline_Decompose(&slot->outline, &funcs, &decomposed);
            line.path.closeSubpath();
        }
        line.advance += slot->advance.x * scale;
    }
    return line;
}

}  // namespace zelmor
