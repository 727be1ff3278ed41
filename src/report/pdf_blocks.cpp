#include "report/pdf_blocks.h"

#include <algorithm>
#include <memory>

#include <QFontMetricsF>
#include <QPainter>

#include "core/helpers/app_helper.h"
#include "domain/enums/device_model_version_enum.h"
#include "domain/format/date_time_extension.h"
#include "domain/models/report_model.h"
#include "report/app_pdf_text_styles.h"
#include "report/pdf_assets.h"
#include "report/pdf_controller.h"
#include "report/pdf_text_lines.h"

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
    // The name keeps clear of the model and serial on the right. A name too long for its line
    // takes a second one, the date going down with it above the rule; what a second line cannot
    // hold ends in "…" (the whole name is the document's title).
    const QFont detailFont = AppPdfTextStyles::pdfGilroy();
    const QFontMetricsF detail(detailFont);
    const double rightColumn =
        std::max(detail.horizontalAdvance(model), detail.horizontalAdvance(serial));
    const double nameWidth = kContentWidth - 70 - (rightColumn > 0 ? rightColumn + 12 : 0);
    const auto nameLines = std::make_shared<const PdfTextLines>(
        name, AppPdfTextStyles::pdfGilroyL(), nameWidth);
    const int shownLines = std::min(nameLines->lineCount(), 2);
    QString secondLine;
    if (nameLines->lineCount() > 2) {
        QString rest = nameLines->textFrom(1);
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        secondLine = QFontMetricsF(nameLines->font()).elidedText(rest, Qt::ElideRight, nameWidth);
    }
    // Two lines start higher, so that the date keeps its gap below them and stays clear of
    // the rule.
    const double nameTop = shownLines < 2 ? 9 : 5;
    const double dateTop = shownLines < 2 ? 29 : nameTop + 2 * nameLines->pitch() + 2;
    pdf.setHeader([=](QPainter& painter, int, int) {
        logo.draw(painter,
                  QRectF(0, (59 - logoSize.height()) / 2, logoSize.width(), logoSize.height()));
        painter.setPen(pdfBlackFont);
        if (secondLine.isEmpty()) {
            nameLines->paint(painter, 0, shownLines, QPointF(70, nameTop), nameWidth);
        } else {
            nameLines->paint(painter, 0, 1, QPointF(70, nameTop), nameWidth);
            drawText(painter,
                     QRectF(70, nameTop + nameLines->pitch(), nameWidth, nameLines->pitch()),
                     Qt::AlignLeft | Qt::AlignTop, secondLine, nameLines->font(), pdfBlackFont);
        }
        drawText(painter, QRectF(70, dateTop, nameWidth, 20), Qt::AlignLeft | Qt::AlignTop, date,
                 detailFont, pdfBlackFont);
        painter.setPen(QPen(pdfRedZelmor, 2));
        painter.drawLine(QPointF(0, 60), QPointF(kContentWidth, 60));
        drawText(painter, QRectF(0, 9, kContentWidth, 40), Qt::AlignRight | Qt::AlignTop, model,
                 detailFont, pdfBlackFont);
        drawText(painter, QRectF(0, 29, kContentWidth, 40), Qt::AlignRight | Qt::AlignTop, serial,
                 detailFont, pdfBlackFont);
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

namespace {

// A label beside a long value takes at most this much of its cell's width.
constexpr double kMaxLabelWidth = 130;
// Room between a label and its value, and between the cell's sides and its texts.
constexpr double kLabelGap = 8;
constexpr double kCellInset = 10;

// The frames of a grid.
void fillFrame(PdfBlock& block, const QRectF& rect, const QColor& colour) {
    block.addFrame(
        rect, [colour](QPainter& painter, const QRectF& part) { painter.fillRect(part, colour); });
}
void outlineFrame(PdfBlock& block, const QRectF& rect) {
    block.addFrame(rect, [](QPainter& painter, const QRectF& part) { outline(painter, part); });
}

// A key/value cell laid out: the label on the left, the value wrapped in the room right of it,
// right-aligned. A one-line cell is 30 high with its texts centred; a longer value makes it
// grow by whole lines, its texts starting where a one-line cell's start.
struct CellLayout {
    std::shared_ptr<const PdfTextLines> label;
    std::shared_ptr<const PdfTextLines> value;
    double labelWidth = 0;
    double height = 0;

    // The top of a text in a one-line cell, and so the room kept above and below every text.
    static double inset(const PdfTextLines& lines) { return (kCellHeight - lines.pitch()) / 2; }

    CellLayout(const std::string& labelText, const std::string& valueText) {
        const double inner = kCellWidth - 2 * kCellInset;
        label = std::make_shared<const PdfTextLines>(qs(labelText),
                                                     AppPdfTextStyles::pdfGilroyBoldS(), inner);
        value = std::make_shared<const PdfTextLines>(qs(valueText), AppPdfTextStyles::pdfGilroy(),
                                                     inner);
        // A long label takes the room a short value leaves; only beside a long value is it held
        // to its share and wrapped.
        const double labelRoom =
            std::max(kMaxLabelWidth, inner - kLabelGap - value->naturalWidth());
        labelWidth = std::min(label->naturalWidth(), labelRoom);
        if (label->naturalWidth() > labelRoom) {
            label = std::make_shared<const PdfTextLines>(
                qs(labelText), AppPdfTextStyles::pdfGilroyBoldS(), labelRoom);
        }
        if (value->naturalWidth() > valueWidth()) {
            value = std::make_shared<const PdfTextLines>(
                qs(valueText), AppPdfTextStyles::pdfGilroy(), valueWidth());
        }
        height = std::max({kCellHeight, label->height() + 2 * inset(*label),
                           value->height() + 2 * inset(*value)});
    }
    double valueLeft() const { return kCellInset + labelWidth + (labelWidth > 0 ? kLabelGap : 0); }
    double valueWidth() const { return kCellWidth - kCellInset - valueLeft(); }

    // The cell at x, as high as its row.
    PdfBlock paint(const QColor& background, double x, double rowHeight) const {
        PdfBlock cell(rowHeight, {});
        fillFrame(cell, QRectF(x, 0, kCellWidth, rowHeight), background);
        cell.addLines(label, QPointF(x + kCellInset, inset(*label)), labelWidth, pdfBlackFont,
                      inset(*label));
        cell.addLines(value, QPointF(x + valueLeft(), inset(*value)), valueWidth(), pdfBlackFont,
                      inset(*value), Qt::AlignRight);
        return cell;
    }
};

}  // namespace

PdfBlock buildCell(const std::string& label, const std::string& value, const QColor& background,
                   double x) {
    const CellLayout cell(label, value);
    return cell.paint(background, x, cell.height);
}

PdfBlock buildKeyValueSingleGrid(const std::vector<PdfKeyValue>& pairs) {
    PdfBlock grid;
    double y = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const CellLayout cell(pairs[i].first, pairs[i].second);
        if (i > 0)
            grid.addBreak(y);
        grid.place(cell.paint(i % 2 == 0 ? pdfWhite : pdfGrayLight, 0, cell.height), 0, y);
        y += cell.height;
    }
    outlineFrame(grid, QRectF(0, 0, kCellWidth, y));
    grid.setHeight(y);
    return grid;
}

PdfBlock buildKeyValueTwoGrid(std::vector<PdfKeyValue> pairs) {
    std::erase_if(pairs, [](const PdfKeyValue& pair) { return pair.second.empty(); });
    if (pairs.size() % 2 != 0)
        pairs.emplace_back();
    const std::size_t rows = pairs.size() / 2;
    PdfBlock grid;
    double y = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const QColor& background = r % 2 == 0 ? pdfWhite : pdfGrayLight;
        const CellLayout left(pairs[2 * r].first, pairs[2 * r].second);
        const CellLayout right(pairs[2 * r + 1].first, pairs[2 * r + 1].second);
        const double height = std::max(left.height, right.height);
        if (r > 0)
            grid.addBreak(y);
        grid.place(left.paint(background, 0, height), 0, y);
        grid.place(right.paint(background, kCellWidth, height), 0, y);
        y += height;
    }
    outlineFrame(grid, QRectF(0, 0, 2 * kCellWidth, y));
    grid.addFrame(QRectF(kCellWidth, 0, 0, y), [](QPainter& painter, const QRectF& part) {
        painter.setPen(QPen(pdfBlackFont, 1));
        painter.drawLine(part.topLeft(), part.bottomLeft());
    });
    grid.setHeight(y);
    return grid;
}

PdfBlock buildTextContainer(const std::string& text, double padding) {
    // Laid out once; the same lines are painted, so the box is exactly as high as its text. A
    // box taller than a page is cut between lines, each part outlined with its own padding.
    const double width = kContentWidth - 2 * padding;
    auto lines =
        std::make_shared<const PdfTextLines>(qs(text), AppPdfTextStyles::pdfGilroy(), width);
    const double height = lines->height() + 2 * padding;
    PdfBlock box(height, {});
    outlineFrame(box, QRectF(0, 0, kContentWidth, height));
    box.addLines(std::move(lines), QPointF(padding, padding), width, QColor(0, 0, 0), padding);
    return box;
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
