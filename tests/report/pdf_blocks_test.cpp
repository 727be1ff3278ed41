/*
 * Exercises the report's blocks by composing them into a PDF, writing it to a temporary directory
 * and reading it back through external PDF tools, so that the checks see what was really printed.
 * Positions are in points from the page's top left corner and are compared with the layout
 * constants of the fixtures, mostly with a small tolerance for glyph bearings. Block heights are
 * checked on the block itself, before it is handed to the composer. A composer takes blocks from
 * top to bottom and leaves 20 below each one unless told otherwise, so the order of the add calls
 * decides every expected y.
 */
#include <set>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>

#include "domain/format/formatting_locale.h"
#include "domain/models/report_megohmmeter_model.h"
#include "report/pdf_blocks.h"
#include "report/report_fixtures.h"
#include "support/test_record_builder.h"

namespace zelmor {
namespace {

using namespace zelmor::testing;

// Fills a picture with one colour and encodes it in memory. `transformation` is written as
// metadata only: the stored pixels keep `size`, and it is up to the reader to turn them. A failed
// write marks the test as failed but still returns the bytes written so far.
QByteArray encodedImage(
    QSize size, const char* format, int quality = 90,
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    // The buffer writes through this pointer, so `bytes` has to be declared before it and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Builds a report of exactly one test, which is what makes the front() below valid. The model, the
// serial number and the date set here are the words the header checks search for, so a change here
// has to be made there too.
std::unique_ptr<ReportMegohmmeterModel> sampleReport(const std::string& name) {
    auto report = std::make_unique<ReportMegohmmeterModel>(
        TestList{TestRecordBuilder().serialNumber("TL15-0042").build()});
    report->name = name;
    report->tests.front()->device->modelVersion = DeviceModelVersionEnum::megohmmeterTalon15;
    // Day and month differ and are both below 13, so a swapped order would show: 05/03/2024 is
    // expected, not 03/05/2024.
    report->performedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    return report;
}

// A composer with the header and footer bands of `report` and `pages` pages of one marker each.
QString headedDocument(const QTemporaryDir& dir, const ReportModel& report, int pages) {
    PdfController pdf(reportAssets());
    // Both bands are built before any content is added. The heights checked here, 50 and 90, are
    // what the bands take away from each page, and the constants for the content area depend on
    // them.
    EXPECT_EQ(buildFooter(pdf), 50);
    EXPECT_EQ(buildHeader(pdf, report), 90);
    for (int page = 1; page <= pages; ++page) {
        // The composer already starts with a page, so only the second and later markers ask for a
        // new one; otherwise `pages` would be one too low.
        if (page > 1)
            pdf.addBlankPage();
        pdf.addSync(markerBlock(QStringLiteral("marker%1").arg(page), 20));
    }
    return writePdf(pdf, dir);
}

TEST(PdfBlocksTest, HeaderAndFooterOnEveryPageWithPageNumbers) {
    // The locale has to be in place before the document is composed, because the header's date is
    // expected day first.
    const FormattingLocale::Scope locale("pt_BR");
    QTemporaryDir dir;
    const auto report = sampleReport("Obra7");
    const QString path = headedDocument(dir, *report, 3);
    const PdfText text = readPdfText(path);
    ASSERT_EQ(text.pages, 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString pageText = text.pageText(page);
        // The total has to be right on page 1 as well, although the footer was built before pages
        // 2 and 3 existed.
        EXPECT_TRUE(pageText.contains(QStringLiteral("%1/3").arg(page)));
        EXPECT_TRUE(pageText.contains(QStringLiteral("Data do relatório: 05/03/2024")));
        EXPECT_TRUE(pageText.contains(QStringLiteral("TALON15")));
        EXPECT_TRUE(pageText.contains(QStringLiteral("TL15-0042")));
        EXPECT_TRUE(pageText.contains(QStringLiteral("www.zelmor.com.br")));
    }
    // The report name starts at x 70 of the band; the model and serial end at its right edge.
    const auto names = text.words(QStringLiteral("Obra7"));
    // Once per page. The size is asserted, not just expected, because the next line indexes the
    // result.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NEAR(names[0].xMin, kLeft + 70, 1.5);
    const auto model = text.words(QStringLiteral("TALON15"));
    ASSERT_FALSE(model.empty());
    // The model is aligned to the right, so its right edge is compared with the content width of
    // 515; its left edge moves with the length of the text.
    EXPECT_NEAR(model[0].xMax, kLeft + 515, 1.5);
    const auto pageNumber = text.words(QStringLiteral("2/3"));
    ASSERT_EQ(pageNumber.size(), 1u);
    EXPECT_NEAR(pageNumber[0].xMin, kLeft + 475, 1.5);
    EXPECT_GT(pageNumber[0].yMin, kFooterTop + 24 - 1);
    // The content starts right below the header band.
    const auto marker = text.words(QStringLiteral("marker1"));
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_NEAR(marker[0].xMin, kLeft, 1.5);
    EXPECT_GT(marker[0].yMin, kContentTop - 0.5);
    EXPECT_LT(marker[0].yMin, kContentTop + 4);
}

// A long report name never runs into the model and serial on the right: it takes a second line
// (the date going down with it, above the rule at 60), and what two lines cannot hold ends in
// "…". Read back on every page.
TEST(PdfBlocksTest, ALongReportNameWrapsBesideTheModelAndSerial) {
    const FormattingLocale::Scope locale("pt_BR");
    const QString twoLines = QStringLiteral(
        "Ensaios de isolamento da subestação principal, transformador TR-02 e barramentos");
    // Sixty numbered words are far more than two lines can hold, so this name has to be cut.
    QString tooLong;
    for (int word = 1; word <= 60; ++word)
        tooLong += QStringLiteral("palavra%1 ").arg(word);
    struct Case {
        const char* what;
        QString name;
        // The lines the name is expected to take, and below whether its end is replaced by an
        // ellipsis.
        int nameRows;
        bool ellipsis;
    };
    // The last name has no blank to break at: 200 letters in one word must still fill two lines
    // and end in the ellipsis instead of running on to the right.
    const std::vector<Case> cases = {
        {"short", QStringLiteral("Obra7"), 1, false},
        {"two lines", twoLines, 2, false},
        {"longer than two lines", tooLong.trimmed(), 2, true},
        {"one word wider than the line", QString(200, QLatin1Char('W')), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const auto report = sampleReport(c.name.toStdString());
        // Two pages are enough to show that a page added later gets the same wrapped header as the
        // first.
        const PdfText text = readPdfText(headedDocument(dir, *report, 2));
        ASSERT_EQ(text.pages, 2);
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            // Starts at the right edge of the content and moves left to the leftmost of model and
            // serial, which is the limit the name must respect.
            double modelLeft = kLeft + 515;
            double headerBottom = 0;
            std::vector<PdfWord> nameWords;
            for (const PdfLine& line : text.lines) {
                if (line.page != page || line.yMin > kLeft + 60)
                    continue;  // below the header's rule
                for (const PdfWord& word : line.words) {
                    // The name is found by exclusion: whatever starts right of 65 and is neither
                    // model, serial nor part of the date line. The name itself starts at 70, so 65
                    // leaves 5 points of tolerance. A new word in the header would be counted as
                    // part of the name unless it is excluded here too.
                    if (word.text == "TALON15" || word.text == "TL15-0042")
                        modelLeft = std::min(modelLeft, word.xMin);
                    else if (word.xMin > kLeft + 65 && word.text != "Data" &&
                             word.text != "do" && word.text != QStringLiteral("relatório:") &&
                             word.text != "05/03/2024")
                        nameWords.push_back(word);
                    headerBottom = std::max(headerBottom, word.yMax);
                }
            }
            ASSERT_FALSE(nameWords.empty());
            // Words of one line share their top edge, so the distinct tops, cut to whole points,
            // count the lines. The set is sorted, which makes its last element the lowest line.
            std::set<int> rows;
            QString shown;
            for (const PdfWord& word : nameWords) {
                // At least 6 points must stay free between the name and the text to its right.
                EXPECT_LT(word.xMax, modelLeft - 6) << word.text.toStdString();
                rows.insert(int(word.yMin));
                shown += word.text + ' ';
            }
            EXPECT_EQ(int(rows.size()), c.nameRows) << shown.toStdString();
            EXPECT_EQ(shown.contains(QChar(0x2026)), c.ellipsis) << shown.toStdString();
            // A name that was not cut must come back whole and in order; simplified() drops the
            // blank added after the last word.
            if (!c.ellipsis) {
                EXPECT_EQ(shown.simplified(), c.name.simplified());
            }
            // Name, date, model and serial all stand above the rule.
            EXPECT_LT(headerBottom, kLeft + 60);
            const auto dates = text.words(QStringLiteral("05/03/2024"));
            // One date per page. Tops are measured from each page's own top edge, so the date of
            // page 1 can be compared with the name lines of either page.
            ASSERT_EQ(dates.size(), 2u);
            EXPECT_GT(dates[0].yMin, (*rows.rbegin()) + 8);
        }
    }
}

// The accented texts check that the document information and the page text both survive the round
// trip through the PDF, not just plain ASCII.
TEST(PdfBlocksTest, DocumentInformationAndEmbeddedFonts) {
    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    pdf.setDocumentInfo({.title = QStringLiteral("Relatório Obra 7"),
                         .author = QStringLiteral("João Operador"),
                         .subject = QStringLiteral("Relatório de ensaios - Megôhmetro"),
                         .creator = QStringLiteral("ZELMOR")});
    pdf.addSync(buildTitle("Informações do dispositivo"));
    pdf.addSync(buildKeyValueSingleGrid({{"Número de série", "TL15-0042"}}));
    const QString path = writePdf(pdf, dir);
    const auto info = readPdfInfo(path);
    EXPECT_EQ(info.at("Title"), "Relatório Obra 7");
    EXPECT_EQ(info.at("Author"), "João Operador");
    EXPECT_EQ(info.at("Subject"), "Relatório de ensaios - Megôhmetro");
    EXPECT_EQ(info.at("Creator"), "ZELMOR");
    EXPECT_EQ(info.at("Page size"), "595 x 842 pts (A4)");
    const auto fonts = readPdfFonts(path);
    ASSERT_FALSE(fonts.empty());
    for (const PdfFont& font : fonts) {
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
        // An embedded subset carries a tag before its name, as in ABCDEF+Lato-Regular, so the
        // family is searched for within the name instead of compared with it.
        EXPECT_TRUE(font.name.contains(QStringLiteral("Lato"))) << font.name.toStdString();
    }
    EXPECT_TRUE(
        readPdfText(path).pageText(1).contains(QStringLiteral("Informações do dispositivo")));
}

// The two grids treat an empty value differently: the single grid keeps its row, while the
// two-column grid drops the pair and moves the following ones up. Heights are multiples of the
// 30-high row, and a grid left without pairs has no height at all.
TEST(PdfBlocksTest, CellsAndGridsAlignAndPair) {
    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    // A single grid keeps empty values: three pairs are 90 high.
    const PdfBlock single =
        buildKeyValueSingleGrid({{"Rótulo1", "Valor1"}, {"Rótulo2", ""}, {"Rótulo3", "Valor3"}});
    EXPECT_EQ(single.height(), 90);
    pdf.addSync(single);
    // A, empty, B: one row with the first and the third pair.
    const PdfBlock pairs = buildKeyValueTwoGrid({{"Esq", "A"}, {"Some", ""}, {"Dir", "B"}});
    EXPECT_EQ(pairs.height(), 30);
    pdf.addSync(pairs);
    // Five values: three rows, the last right cell empty.
    const PdfBlock five = buildKeyValueTwoGrid(
        {{"k1", "v1"}, {"k2", "v2"}, {"k3", "v3"}, {"k4", "v4"}, {"k5", "v5"}});
    EXPECT_EQ(five.height(), 90);
    pdf.addSync(five);
    EXPECT_EQ(buildKeyValueTwoGrid({{"Nada", ""}}).height(), 0);
    const PdfText text = readPdfText(writePdf(pdf, dir));

    const auto label = text.words(QStringLiteral("Rótulo1"));
    const auto value = text.words(QStringLiteral("Valor1"));
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_NEAR(label[0].xMin, kLeft + 10, 1.5);   // left, 10 in
    // The cell is 257 wide, so its padding of 10 puts the right edge of the value at 257 - 10 =
    // 247.
    EXPECT_NEAR(value[0].xMax, kLeft + 247, 1.5);  // right, 10 before the cell's edge
    // Vertically centred in the 30-high cell.
    const double middle = (label[0].yMin + label[0].yMax) / 2;
    EXPECT_NEAR(middle, kContentTop + 15, 2);
    // Two rows of 30: the row with the empty value still takes its place between them.
    EXPECT_NEAR(text.words(QStringLiteral("Rótulo3"))[0].yMin - label[0].yMin, 60, 0.01);

    const auto left = text.words(QStringLiteral("Esq"));
    const auto right = text.words(QStringLiteral("Dir"));
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_TRUE(text.words(QStringLiteral("Some")).empty());
    EXPECT_NEAR(left[0].xMin, kLeft + 10, 1.5);
    // "Dir" was the third pair but stands in the right cell, which starts at 257, because the
    // empty pair before it was dropped.
    EXPECT_NEAR(right[0].xMin, kLeft + 257 + 10, 1.5);
    EXPECT_NEAR(left[0].yMin, right[0].yMin, 0.01);
    EXPECT_NEAR(text.words(QStringLiteral("k5"))[0].xMin, kLeft + 10, 1.5);
    // Pairs fill row by row: k1 and k2, k3 and k4, then k5 alone in the third row, 2 × 30 = 60
    // below k1.
    EXPECT_NEAR(text.words(QStringLiteral("k5"))[0].yMin - text.words(QStringLiteral("k1"))[0].yMin,
                60, 0.01);
}

TEST(PdfBlocksTest, TextBoxIsAsHighAsItsWrappedText) {
    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "palavra" + std::to_string(i) + " ";
    // The line break puts "final" on a line of its own, so its bottom edge marks the end of the
    // text.
    text += "\nfinal";
    const PdfBlock box = buildTextContainer(text);
    pdf.addSync(box);
    pdf.addSync(markerBlock(QStringLiteral("below"), 10));
    const PdfText read = readPdfText(writePdf(pdf, dir));
    // Several wrapped lines, all inside the box; the next block 20 below it.
    const auto last = read.words(QStringLiteral("final"));
    const auto first = read.words(QStringLiteral("palavra0"));
    ASSERT_EQ(last.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].xMin, kLeft + 10, 1.5);
    EXPECT_GT(box.height(), 60);
    // The two bounds hold the height from both sides: the last line stays above the bottom padding
    // of 10, but ends no more than 14 points above it, so the box is neither too low nor too high
    // for its text.
    EXPECT_LT(last[0].yMax, kContentTop + box.height() - 10 + 1);
    EXPECT_GT(last[0].yMax, kContentTop + box.height() - 10 - 14);
    for (const PdfLine& line : read.lines) {
        if (line.text().startsWith(QStringLiteral("palavra"))) {
            EXPECT_LT(line.xMax, kLeft + 505 + 0.5);
        }
        // The right limit is the content width of 515 less the padding of 10.
        EXPECT_LT(line.xMax, kLeft + 505 + 0.5);
    }
    EXPECT_NEAR(read.words(QStringLiteral("below"))[0].yMin, kContentTop + box.height() + 20, 3);
}

TEST(PdfBlocksTest, PicturesAreFittedIntoTheirBox) {
    // The smaller of the two ratios wins. For 1000 × 500 in 250 × 200 they are 0.25 and 0.4,
    // giving 250 × 125; for 500 × 1000 they are 0.5 and 0.2, giving 100 × 200.
    EXPECT_EQ(getImageSizeWithAspectRatio(QSizeF(1000, 500), QSizeF(250, 200)), QSizeF(250, 125));
    EXPECT_EQ(getImageSizeWithAspectRatio(QSizeF(500, 1000), QSizeF(250, 200)), QSizeF(100, 200));

    struct Case {
        QSize pixels;
        QSizeF drawn;
    };
    const Case cases[] = {{{1000, 500}, {250, 125}}, {{500, 1000}, {100, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels.width());
        QTemporaryDir dir;
        PdfController pdf(reportAssets());
        const PdfPicture picture = PdfPicture::fromBytes(encodedImage(c.pixels, "png"));
        const PdfBlock block =
            buildImage(picture, QSizeF(515, 200), QSizeF(250, 200), 0,
                       {.forceBoxResize = true, .hasBackground = false, .hasBorder = false});
        // With forceBoxResize the block shrinks to the drawn picture: 125 high for the wide one,
        // not the 200 of the box.
        EXPECT_EQ(block.height(), c.drawn.height());
        pdf.addSync(block);
        const auto images = readPdfImages(writePdf(pdf, dir));
        ASSERT_EQ(images.size(), 1u);
        // The drawn size in points is pixels × 72 / ppi.
        EXPECT_NEAR(images[0].width * 72.0 / images[0].xPpi, c.drawn.width(), 0.5);
        EXPECT_NEAR(images[0].height * 72.0 / images[0].yPpi, c.drawn.height(), 0.5);
    }
}

TEST(PdfBlocksTest, PhotographsAreUprightAndAtMost300Dpi) {
    // A camera photograph stored sideways with an EXIF orientation of 90°.
    const QByteArray photo =
        encodedImage(QSize(4000, 3000), "jpeg", 90, QImageIOHandler::TransformationRotate90);
    const PdfPicture picture = PdfPicture::fromBytes(photo);
    ASSERT_FALSE(picture.isPlaceholder());
    // The size is the upright one: 4000 × 3000 stored pixels turned by 90° are 3000 × 4000.
    EXPECT_EQ(picture.size(), QSizeF(3000, 4000));

    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    pdf.addSync(buildImage(picture, QSizeF(515, 200), QSizeF(250, 200), 0,
                           {.forceBoxResize = true, .hasBackground = false, .hasBorder = false}));
    const auto images = readPdfImages(writePdf(pdf, dir));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_LT(images[0].width, images[0].height);
    // The picture is drawn 150 × 200 points, which at 300 dpi is about 625 × 833 pixels. The extra
    // 1 allows for rounding to whole pixels.
    EXPECT_LE(images[0].xPpi, 301);
    EXPECT_LE(images[0].yPpi, 301);
    EXPECT_EQ(images[0].encoding, QStringLiteral("jpeg"));
}

TEST(PdfBlocksTest, UnusablePicturesBecomeTheTransparentPlaceholder) {
    QByteArray truncated = encodedImage(QSize(400, 300), "jpeg");
    truncated.truncate(200);
    // A PNG header that claims 100000 × 100000 pixels.
    QByteArray huge = encodedImage(QSize(2, 2), "png");
    // In a PNG the 8-byte signature, the chunk length and the chunk type come first, so width and
    // height start at byte 16, four bytes each with the highest first. 0x000186a0 is 100000.
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not a picture", QByteArray("%PDF-1.4 definitely not a picture")},
        {"truncated", truncated},
        {"huge", huge},
        {"broken svg", QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const PdfPicture picture = PdfPicture::fromBytes(bytes);
        EXPECT_TRUE(picture.isPlaceholder());
        EXPECT_EQ(picture.size(), QSizeF(1, 1));
        QTemporaryDir dir;
        PdfController pdf(reportAssets());
        pdf.addSync(buildImage(picture, QSizeF(255, 150), QSizeF(150, 145), 257));
        // The placeholder still goes through buildImage like a real picture, but must leave no
        // picture in the file.
        EXPECT_TRUE(readPdfImages(writePdf(pdf, dir)).empty());
    }
    // An unknown key gives the placeholder too, while each key the assets list must load as a
    // vector picture.
    EXPECT_TRUE(
        getImageFromAssetIsolate(*reportAssets(), "assets/images/none.png").isPlaceholder());
    for (const std::string& key : PdfAssets::pictureKeys()) {
        const PdfPicture asset = getImageFromAssetIsolate(*reportAssets(), key);
        EXPECT_FALSE(asset.isPlaceholder()) << key;
        EXPECT_TRUE(asset.isVector()) << key;
    }
}

TEST(PdfBlocksTest, ChartPictureWithoutBytesDrawsNothing) {
    EXPECT_TRUE(buildChartImageFromBytes("Tensão x Tempo", QByteArray()).isEmpty());
    const PdfBlock chart =
        buildChartImageFromBytes("Tensão x Tempo", encodedImage(QSize(1000, 570), "png"));
    EXPECT_EQ(chart.height(), 320);

    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    pdf.addAsync(buildChartImageFromBytes("Corrente x Tempo", QByteArray()));
    pdf.addAsync(chart);
    // Only the real chart moved the cursor, by its height of 320 and the spacing of 20; the empty
    // block before it added no gap.
    EXPECT_DOUBLE_EQ(pdf.currentY(), 340);
    const PdfText text = readPdfText(writePdf(pdf, dir));
    EXPECT_FALSE(text.pageText(1).contains(QStringLiteral("Corrente")));
    EXPECT_TRUE(text.pageText(1).contains(QStringLiteral("Tensão x Tempo")));
}

TEST(PdfBlocksTest, WeightedTablePadsShortRowsAndSharesTheRoomLeftByWeight) {
    // Eight titles, eight weights, but a row of only two cells: the other six have to be filled up
    // without shifting the columns.
    const PdfTable table =
        buildGrid({"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI", "P.I"},
                  TableRows(std::vector<TableRows::Row>{{"Ensaio 1", "05/03/2024"}}),
                  {2, 2, 2, 1, 1, 1, 1, 1});
    ASSERT_EQ(table.rows.size(), 1u);
    // One header row and one body row of 30 each.
    EXPECT_EQ(table.estimatedHeight(), 60);
    const PdfTableLayout layout = PdfTableLayout::of(table);
    ASSERT_EQ(layout.columnWidths.size(), 8u);
    double sum = 0;
    for (double width : layout.columnWidths)
        sum += width;
    // The columns share the whole content width and leave nothing over.
    EXPECT_NEAR(sum, 515, 1e-6);
    // Every column holds its title; the weight of 1 gives "I" less of the room left than the
    // weight of 2 gives "Data".
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        EXPECT_GT(layout.columnWidths[c],
                  QFontMetricsF(layout.headerFont)
                      .horizontalAdvance(QString::fromStdString(table.header[c])));
    }
    EXPECT_GT(layout.columnWidths[1], layout.columnWidths[5]);

    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    pdf.addTableSync(table);
    const PdfText text = readPdfText(writePdf(pdf, dir));
    const auto header = text.words(QStringLiteral("Data"));
    const auto cell = text.words(QStringLiteral("05/03/2024"));
    ASSERT_EQ(header.size(), 1u);
    ASSERT_EQ(cell.size(), 1u);
    // Centred in its column, one row (30) below the header; the short row's cells are empty.
    const double columnMiddle = kLeft + layout.columnWidths[0] + layout.columnWidths[1] / 2;
    EXPECT_NEAR((cell[0].xMin + cell[0].xMax) / 2, columnMiddle, 1);
    EXPECT_NEAR((header[0].xMin + header[0].xMax) / 2, columnMiddle, 1);
    EXPECT_NEAR(cell[0].yMin - header[0].yMin, 30, 1);
}

}  // namespace
}  // namespace zelmor
