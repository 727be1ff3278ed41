#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "domain/models/report_model.h"
#include "report/app_pdf_text_styles.h"
#include "report/pdf_assets.h"
#include "report/pdf_block.h"
#include "report/pdf_controller.h"
#include "report/pdf_reader.h"

namespace zelmor::testing {

// Points from the page's top left corner to the content area's and the bands' corners.
inline constexpr double kLeft = 40;
inline constexpr double kContentTop = 40 + 90;
inline constexpr double kFooterTop = 40 + 802 - 50;

// The program's fonts and pictures, loaded once for the whole test run.
inline std::shared_ptr<const PdfAssets> reportAssets() {
    static const auto assets = std::make_shared<const PdfAssets>(PdfAssets::load());
    return assets;
}

// A block `height` high that prints `text` at its top left corner.
inline PdfBlock markerBlock(const QString& text, double height) {
    return PdfBlock(height, [text](QPainter& painter) {
        painter.setFont(AppPdfTextStyles::pdfGilroy());
        painter.drawText(QRectF(0, 0, 300, 12), Qt::AlignLeft | Qt::AlignTop, text);
    });
}

// Writes the composed document into `dir` and reads its text back.
inline QString writePdf(const PdfController& pdf, const QTemporaryDir& dir,
                        const QString& name = QStringLiteral("report.pdf")) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf.toPdf());
    file.close();
    // ZELMOR_REPORT_PDF_DIR keeps a copy of the last document of each name, to look at.
    const QString keep = qEnvironmentVariable("ZELMOR_REPORT_PDF_DIR");
    if (!keep.isEmpty()) {
        QFile::remove(keep + QLatin1Char('/') + name);
        QFile::copy(path, keep + QLatin1Char('/') + name);
    }
    return path;
}

}  // namespace zelmor::testing
