#include "report/pdf_blocks.h"

#include <memory>

#include <QPainter>
#include <QTextLayout>

#include "core/helpers/app_helper.h"
#include "domain/enums/device_model_version_enum.h"
#include "domain/format/date_time_extension.h"
#include "domain/models/report_model.h"
#include "report/app_pdf_text_styles.h"
#include "report/pdf_assets.h"
#include "report/pdf_controller.h"

namespace zelmor {

using namespace PdfConstants;

namespace {

constexpr char kLogoSmallRed[] = "assets/images/logo_small_red.png";

void drawText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text,
              const QFont& font, const QColor& colour) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, static_cast<int>(alignment), text);
}

void outline(QPainter& painter, const QRectF& rect) {
    painter.setPen(QPen(pdfBlackFont, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The logo of the header: the user company's own when it has one that decodes, else ours.
PdfPicture headerLogo(const PdfAssets& assets, const ReportModel& report) {
    ImageCommentModel logo = report.userCompany.logo;  // hasImage may load the file
    if (logo.hasImage()) {
        PdfPicture picture = PdfPicture::fromBytes(logo.bytes);
        if (!picture.isPlaceholder())
            return picture;
    }
    return getImageFromAssetIsolate(assets, kLogoSmallRed);
}

}  // namespace

double buildHeader(PdfController& pdf, const ReportModel& report) {
    const QSizeF logoSize =
        getImageSizeWithAspectRatio(headerLogo(pdf.assets(), report).size(), QSizeF(59, 59));
    const PdfPicture logo = headerLogo(pdf.assets(), report).preparedFor(logoSize);
    const QString name = qs(report.name);
    const QString date = QStringLiteral("Data do relatório: ") +
                         qs(DateTimeExtension::getDate(report.getPerformedAt()));
    QString model;
    QString serial;
    if (!report.tests.empty() && report.tests.front() && report.tests.front()->device) {
        const DeviceModel& device = *report.tests.front()->device;
        model = qs(std::string(enumRow(device.modelVersion).display));
        serial = qs(device.serialNumber);
    }
    pdf.setHeader([=](QPainter& painter, int, int) {
        logo.draw(painter,
                  QRectF(0, (59 - logoSize.height()) / 2, logoSize.width(), logoSize.height()));
        drawText(painter, QRectF(70, 9, kContentWidth - 70, 20), Qt::AlignLeft | Qt::AlignTop, name,
                 AppPdfTextStyles::pdfGilroyL(), pdfBlackFont);
        drawText(painter, QRectF(70, 29, kContentWidth - 70, 20), Qt::AlignLeft | Qt::AlignTop,
                 date, AppPdfTextStyles::pdfGilroy(), pdfBlackFont);
        painter.setPen(QPen(pdfRedZelmor, 2));
        painter.drawLine(QPointF(0, 60), QPointF(kContentWidth, 60));
        drawText(painter, QRectF(0, 9, kContentWidth, 40), Qt::AlignRight | Qt::AlignTop, model,
                 AppPdfTextStyles::pdfGilroy(), pdfBlackFont);
        drawText(painter, QRectF(0, 29, kContentWidth, 40), Qt::AlignRight | Qt::AlignTop, serial,
                 AppPdfTextStyles::pdfGilroy(), pdfBlackFont);
    });
    return kHeaderHeight;
}

double buildFooter(PdfController& pdf) {
    const PdfPicture logo = getImageFromAssetIsolate(pdf.assets(), kLogoSmallRed);
    const QString web = qs(AppHelper::makerWebAddress());
    const QString registration = QString::fromUtf8(kMakerRegistration);
    pdf.setFooter([=](QPainter& painter, int pageNumber, int pageCount) {
        logo.draw(painter, QRectF(QPointF(0, 8), QPointF(65, 36)));
        const QFont font = AppPdfTextStyles::pdfGilroyN();
        drawText(painter, QRectF(231, 8, kContentWidth - 231, 16), Qt::AlignLeft | Qt::AlignTop,
                 web, font, pdfBlackFont);
        drawText(painter, QRectF(202, 24, 273, 16), Qt::AlignLeft | Qt::AlignTop, registration,
                 font, pdfBlackFont);
        drawText(painter, QRectF(475, 24, kContentWidth - 475, 16), Qt::AlignLeft | Qt::AlignTop,
                 QStringLiteral("%1/%2").arg(pageNumber).arg(pageCount), font, pdfBlackFont);
        painter.setPen(QPen(pdfGrayLight, 1));
        painter.drawLine(QPointF(0, 0), QPointF(kContentWidth, 0));
    });
    return kFooterHeight;
}

PdfBlock buildTitle(const std::string& text) {
    return PdfBlock(kTitleHeight, [text = qs(text)](QPainter& painter) {
        drawText(painter, QRectF(0, 0, kContentWidth, kTitleHeight), Qt::AlignLeft | Qt::AlignTop,
                 text, AppPdfTextStyles::pdfGilroyBold(), pdfBlackFont);
    });
}

PdfBlock buildCell(const std::string& label, const std::string& value, const QColor& background,
                   double x) {
    return PdfBlock(kCellHeight,
                    [label = qs(label), value = qs(value), background, x](QPainter& painter) {
                        painter.fillRect(QRectF(x, 0, kCellWidth, kCellHeight), background);
                        drawText(painter, QRectF(x + 10, 0, kCellWidth, kCellHeight), kStringLeft,
                                 label, AppPdfTextStyles::pdfGilroyBoldS(), pdfBlackFont);
                        painter.setFont(AppPdfTextStyles::pdfGilroy());
                        drawFittedText(painter, QRectF(x + 100, 0, 147, kCellHeight),
                                       static_cast<int>(kStringRight), value);
                    });
}

PdfBlock buildKeyValueSingleGrid(const std::vector<PdfKeyValue>& pairs) {
    PdfBlock grid;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        grid.place(buildCell(pairs[i].first, pairs[i].second, i % 2 == 0 ? pdfWhite : pdfGrayLight),
                   0, kCellHeight * static_cast<double>(i));
    }
    const double height = kCellHeight * static_cast<double>(pairs.size());
    grid.addPaint(
        [height](QPainter& painter) { outline(painter, QRectF(0, 0, kCellWidth, height)); });
    grid.setHeight(height);
    return grid;
}

PdfBlock buildKeyValueTwoGrid(std::vector<PdfKeyValue> pairs) {
    std::erase_if(pairs, [](const PdfKeyValue& pair) { return pair.second.empty(); });
    if (pairs.size() % 2 != 0)
        pairs.emplace_back();
    const std::size_t rows = pairs.size() / 2;
    PdfBlock grid;
    for (std::size_t r = 0; r < rows; ++r) {
        const QColor& background = r % 2 == 0 ? pdfWhite : pdfGrayLight;
        const double y = kCellHeight * static_cast<double>(r);
        grid.place(buildCell(pairs[2 * r].first, pairs[2 * r].second, background), 0, y);
        grid.place(
            buildCell(pairs[2 * r + 1].first, pairs[2 * r + 1].second, background, kCellWidth), 0,
            y);
    }
    const double height = kCellHeight * static_cast<double>(rows);
    grid.addPaint([height](QPainter& painter) {
        outline(painter, QRectF(0, 0, 2 * kCellWidth, height));
        painter.drawLine(QPointF(kCellWidth, 0), QPointF(kCellWidth, height));
    });
    grid.setHeight(height);
    return grid;
}

PdfBlock buildTextContainer(const std::string& text, double padding) {
    // Laid out once; the same lines are painted, so the box is exactly as high as its text.
    QString content = qs(text);
    content.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    content.replace(QLatin1Char('\r'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(content, AppPdfTextStyles::pdfGilroy());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const double width = kContentWidth - 2 * padding;
    double textHeight = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, textHeight));
        textHeight += line.height();
    }
    layout->endLayout();
    const double height = textHeight + 2 * padding;
    return PdfBlock(height, [layout, padding, height](QPainter& painter) {
        painter.setPen(QColor(0, 0, 0));
        layout->draw(&painter, QPointF(padding, padding));
        outline(painter, QRectF(0, 0, kContentWidth, height));
    });
}

PdfBlock buildImage(const PdfPicture& picture, QSizeF boxSize, QSizeF maximumSize, double x,
                    PdfImageOptions options) {
    const QSizeF fitted = getImageSizeWithAspectRatio(picture.size(), maximumSize);
    const double boxHeight = options.forceBoxResize ? fitted.height() : boxSize.height();
    const QRectF box(x, 0, boxSize.width(), boxHeight);
    const QRectF target(x + (boxSize.width() - fitted.width()) / 2,
                        (boxHeight - fitted.height()) / 2, fitted.width(), fitted.height());
    // The picture stays encoded until its page is painted and is decoded only for that: a report
    // of hundreds of chart pictures holds one decoded at a time.
    return PdfBlock(boxHeight, [picture, fitted, box, target, options](QPainter& painter) {
        if (options.hasBackground)
            painter.fillRect(box, pdfGrayLight);
        if (options.hasBorder)
            outline(painter, box);
        picture.preparedFor(fitted).draw(painter, target);
    });
}

PdfBlock buildChartImageFromBytes(const std::string& title, const QByteArray& pngBytes) {
    if (pngBytes.isEmpty())
        return {};
    PdfBlock chart;
    chart.place(buildTitle(title), 0, 0);
    chart.place(buildImage(PdfPicture::fromBytes(pngBytes), QSizeF(kContentWidth, 300),
                           QSizeF(500, 285), 0, {.hasBackground = false}),
                0, kTitleHeight);
    chart.setHeight(320);
    return chart;
}

PdfTable buildGrid(std::vector<std::string> header, TableRows rows, std::vector<int> weights) {
    PdfTable table;
    table.header = std::move(header);
    table.rows = std::move(rows);
    table.weights = std::move(weights);
    return table;
}

}  // namespace zelmor
