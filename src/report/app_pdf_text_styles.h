#pragma once

#include <QFont>

namespace zelmor {

class PdfAssets;

// The report's text styles. Lato Regular and Lato Bold, shipped with the program, stand in for
// the two faces of the design. Sizes are pixel sizes: at the writer's 72 dpi a pixel is a point,
// and a pixel-sized font measures the same with or without a paint device, so a block laid out
// before painting keeps its exact size on the page.
class AppPdfTextStyles {
public:
    // Makes the two faces known to the font database. Idempotent and thread-safe; the
    // composer calls it before the first block is laid out.
    static void registerFonts(const PdfAssets& assets);

    static QFont pdfGilroy();       // regular 9
    static QFont pdfGilroyBoldS();  // bold 9
    static QFont pdfGilroyBold();   // bold 12
    static QFont pdfGilroyN();      // regular 12
    static QFont pdfGilroyL();      // regular 14

    // The family the two faces registered under.
    static QString family();
};

}  // namespace zelmor
