#include "report/app_pdf_text_styles.h"

#include <mutex>

#include <QFontDatabase>
#include <QLoggingCategory>

#include "report/pdf_assets.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcPdfFonts, "zelmor.report.fonts")

// Lato's family name; the shipped faces register under it, and a system copy of Lato (Debian's
// fonts-lato) is the same font.
const QString kFamily = QStringLiteral("Lato");

QFont makeFont(int pixelSize, bool bold) {
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // No shaping: Latin text needs none, and a ligature such as Lato's "ti" would reach the PDF
    // as one glyph that text extraction and search cannot map back to its two letters.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // Unhinted advances are the ones the PDF keeps, so text measured here lines up when printed.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

void AppPdfTextStyles::registerFonts(const PdfAssets& assets) {
    static std::mutex lock;
    static bool registered = false;
    const std::lock_guard guard(lock);
    // Without fonts there is nothing to register yet; the next caller with fonts does it.
    if (registered || assets.fonts.empty())
        return;
    registered = true;
    for (const QByteArray& bytes : assets.fonts) {
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || !families.contains(kFamily)) {
            qCWarning(lcPdfFonts) << "a report font could not be registered as" << kFamily;
        }
    }
}

QString AppPdfTextStyles::family() {
    return kFamily;
}

QFont AppPdfTextStyles::pdfGilroy() {
    return makeFont(9, false);
}
QFont AppPdfTextStyles::pdfGilroyBoldS() {
    return makeFont(9, true);
}
QFont AppPdfTextStyles::pdfGilroyBold() {
    return makeFont(12, true);
}
QFont AppPdfTextStyles::pdfGilroyN() {
    return makeFont(12, false);
}
QFont AppPdfTextStyles::pdfGilroyL() {
    return makeFont(14, false);
}

}  // namespace zelmor
