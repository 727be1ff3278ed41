#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "report/pdf_blocks.h"
#include "report/report_fixtures.h"

namespace zelmor {
namespace {

using namespace zelmor::testing;

// A table of `rows` rows whose first cell names the row ("r0", "r1", ...).
PdfTable numberedTable(int rows) {
    std::vector<TableRows::Row> cells;
    for (int i = 0; i < rows; ++i)
        cells.push_back({"r" + std::to_string(i), "b", "c"});
    return buildGrid({"Tempo", "Resistência", "Corrente"}, TableRows(std::move(cells)));
}

// Moves the cursor so that exactly `available` is left on the first page.
void leaveAvailable(PdfController& pdf, double available) {
    pdf.addSync(markerBlock(QStringLiteral("filler"), pdf.internalHeight() - available), 0);
    ASSERT_DOUBLE_EQ(pdf.availableHeight(), available);
}

TEST(PdfControllerTest, BlocksFitExactlyOrMoveToANewPage) {
    struct Case {
        const char* name;
        double available;
        double height;
        int expectedPage;       // index of the page the block lands on
        double expectedCursor;  // after placing it with the default spacing
    };
    const Case cases[] = {
        {"exact fit stays", 42, 42, 0, 662 + 20},
        {"one point more moves", 42, 43, 1, 43 + 20},
        {"taller than a page runs past a fresh page's bottom", 300, 700, 1, 720},
        {"empty block leaves no gap", 100, 0, 0, 562},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfController pdf(reportAssets());
        leaveAvailable(pdf, c.available);
        pdf.addSync(markerBlock(QStringLiteral("block"), c.height));
        EXPECT_EQ(pdf.currentPageIndex(), c.expectedPage);
        EXPECT_DOUBLE_EQ(pdf.currentY(), c.expectedCursor);
    }
}

TEST(PdfControllerTest, BlankPageThresholds) {
    struct Case {
        double available;
        std::optional<double> minimum;  // none: the default, 450
        bool newPage;
    };
    const Case cases[] = {
        {449, std::nullopt, true},
        {450, std::nullopt, false},
        {119, 120, true},
        {120, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.available << " left, minimum " << c.minimum.value_or(450));
        PdfController pdf(reportAssets());
        leaveAvailable(pdf, c.available);
        if (c.minimum) {
            pdf.addBlankPageIfLessThan(*c.minimum);
        } else {
            pdf.addBlankPageIfLessThan();
        }
        EXPECT_EQ(pdf.pageCount(), c.newPage ? 2 : 1);
        EXPECT_DOUBLE_EQ(pdf.currentY(), c.newPage ? 0 : 662 - c.available);
    }
}

TEST(PdfControllerTest, TablePlacementFollowsTheRuleOf120) {
    struct Case {
        double available;
        int rows;  // estimated height 30 × (rows + 1)
        bool startsOnNewPage;
    };
    const Case cases[] = {
        {60, 2, false},   // 90 tall, 60 left: the header and a first row here, then flows on
        {100, 6, true},   // 210 tall, 100 left: a fresh page
        {130, 6, false},  // 210 tall, 130 left: starts here and flows on
        {119, 3, false},  // 120 tall is not "taller than 120"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.available << " left, " << c.rows << " rows");
        QTemporaryDir dir;
        PdfController pdf(reportAssets());
        leaveAvailable(pdf, c.available);
        pdf.addTableSync(numberedTable(c.rows));
        const PdfText text = readPdfText(writePdf(pdf, dir));
        const auto headers = text.words(QStringLiteral("Tempo"));
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(headers.front().page, c.startsOnNewPage ? 2 : 1);
        if (!c.startsOnNewPage) {
            // The header row sits at the cursor.
            EXPECT_NEAR(headers.front().yMin, kContentTop + 662 - c.available + 10, 4);
        }
    }
}

TEST(PdfControllerTest, FlowingTableBreaksBetweenRowsAndRepeatsItsHeader) {
    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    pdf.addSync(markerBlock(QStringLiteral("before"), 100));
    const int rows = 30;
    pdf.addTableSync(numberedTable(rows));
    pdf.addSync(markerBlock(QStringLiteral("after"), 20));
    const PdfText text = readPdfText(writePdf(pdf, dir));

    // 662 − 120 = 542 left: the header and 17 rows (540) on page 1, the header and the other
    // 13 rows on page 2.
    ASSERT_EQ(text.pages, 2);
    const auto headers = text.words(QStringLiteral("Tempo"));
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[1].page, 2);
    EXPECT_NEAR(headers[1].yMin, headers[0].yMin - 120, 0.5);
    double previousY = 0;
    int previousPage = 0;
    for (int i = 0; i < rows; ++i) {
        const auto word = text.words(QStringLiteral("r%1").arg(i));
        ASSERT_EQ(word.size(), 1u) << i;
        EXPECT_EQ(word[0].page, i < 17 ? 1 : 2) << i;
        if (word[0].page == previousPage) {
            EXPECT_NEAR(word[0].yMin - previousY, 30, 0.01) << i;
        }
        previousY = word[0].yMin;
        previousPage = word[0].page;
    }
    // The next block follows on the table's last page, 20 below the table's end.
    const auto after = text.words(QStringLiteral("after"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].page, 2);
    EXPECT_NEAR(after[0].yMin, kContentTop + 30 * 14 + 20, 4);
    EXPECT_DOUBLE_EQ(pdf.currentY(), 30 * 14 + 20 + 20 + 20);
}

// A header row never stands alone at a page's bottom: it keeps its first row (and its lead, a
// title, keeps both), or they all start the next page together.
TEST(PdfControllerTest, AHeaderRowNeverStandsAloneAtAPagesBottom) {
    struct Case {
        double available;
        bool lead;
        int rows;
        int headerPage;
    };
    const Case cases[] = {
        {59, false, 2, 2}, {60, false, 2, 1}, {79, true, 2, 2},
        {80, true, 2, 1},  {31, false, 1, 2}, {89, true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.available << " left, " << c.rows << " rows, lead " << c.lead);
        QTemporaryDir dir;
        PdfController pdf(reportAssets());
        leaveAvailable(pdf, c.available);
        PdfTable table = numberedTable(c.rows);
        if (c.lead)
            table.lead = buildTitle("Tabela");
        pdf.addTableSync(table);
        const PdfText text = readPdfText(writePdf(pdf, dir));
        const auto headers = text.words(QStringLiteral("Tempo"));
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(headers.front().page, c.headerPage);
        // Every header row printed has a row of its table right below it.
        for (const PdfWord& header : headers) {
            const auto below =
                std::find_if(text.lines.begin(), text.lines.end(), [&](const PdfLine& line) {
                    return line.page == header.page && std::abs(line.yMin - header.yMin - 30) < 1 &&
                           line.text().startsWith(QLatin1Char('r'));
                });
            EXPECT_NE(below, text.lines.end()) << "header on page " << header.page;
        }
        if (c.lead) {
            const auto lead = text.words(QStringLiteral("Tabela"));
            ASSERT_EQ(lead.size(), 1u);
            EXPECT_EQ(lead.front().page, c.headerPage);
        }
    }
}

// A text taller than a page starts at the cursor and flows onto as many pages as it needs, cut
// between its lines, every part outlined and padded inside the content area; the title keeps
// its first line and the next block follows the text's end.
TEST(PdfControllerTest, ATextTallerThanAPageFlowsFromTheCursorOntoFurtherPages) {
    QTemporaryDir dir;
    PdfController pdf(reportAssets());
    leaveAvailable(pdf, 200);
    const int count = 150;
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "linha" + std::to_string(i) + "\n";
    lines.pop_back();
    const PdfBlock box = buildTextContainer(lines);
    PdfBlock remark(box.height() + 20, {});
    remark.place(buildTitle("Observações"), 0, 0).place(box, 0, 20);
    pdf.addSync(remark);
    pdf.addSync(markerBlock(QStringLiteral("after"), 20));
    const PdfText text = readPdfText(writePdf(pdf, dir));

    const auto title = text.words(QStringLiteral("Observações"));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title.front().page, 1);
    EXPECT_NEAR(title.front().yMin, kContentTop + 462, 4);
    // A part ends with the box's padding and keeps a gap above the footer band.
    const double partBottom = kFooterTop - 10 - 10;
    PdfWord previous;
    double pitch = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const auto word = text.words(QStringLiteral("linha%1").arg(i));
        ASSERT_EQ(word.size(), 1u);
        const PdfWord& line = word.front();
        EXPECT_LE(line.yMax, partBottom + 0.5);
        if (i == 0) {
            EXPECT_EQ(line.page, 1);
            EXPECT_NEAR(line.yMin, kContentTop + 462 + 20 + 10, 1);
            pitch = line.yMax - line.yMin;
        } else if (line.page == previous.page) {
            EXPECT_NEAR(line.yMin - previous.yMin, pitch, 0.01);
        } else {
            // A continued part: on the next page, its padding below the header band; the part
            // before ended with a full page's lines.
            EXPECT_EQ(line.page, previous.page + 1);
            EXPECT_NEAR(line.yMin, kContentTop + 10, 1);
            EXPECT_GT(previous.yMax, partBottom - pitch);
        }
        previous = line;
    }
    EXPECT_EQ(text.pages, previous.page);
    EXPECT_GE(text.pages, 3);
    const auto after = text.words(QStringLiteral("after"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().page, previous.page);
    EXPECT_NEAR(after.front().yMin, previous.yMax + 10 + 20, 1);
}

TEST(PdfControllerTest, TableWithoutRowsIsLeftOutWithItsLead) {
    PdfController pdf(reportAssets());
    PdfTable table = numberedTable(0);
    table.lead = buildTitle("Tabela de resultados completa");
    pdf.addTableSync(table);
    EXPECT_DOUBLE_EQ(pdf.currentY(), 0);
    EXPECT_EQ(pdf.pageCount(), 1);
}

TEST(PdfControllerTest, TableLeadAndEndGapMoveTheCursor) {
    PdfController pdf(reportAssets());
    PdfTable table = numberedTable(3);
    table.lead = buildTitle("Tabela de resultados completa");
    table.endGap = 20;
    pdf.addTableSync(table);
    // title 20, table 120, the section's own 20 and the composer's 20.
    EXPECT_DOUBLE_EQ(pdf.currentY(), 20 + 120 + 20 + 20);
}

// Each column is as wide as its widest text and the body has one text size: a long value gets
// the room it needs from the others instead of a smaller text of its own. A table whose texts
// cannot fit the page at that size is made smaller as a whole, every cell alike.
TEST(PdfControllerTest, TableColumnsFitTheirWidestTextInOneTextSize) {
    struct Case {
        const char* what;
        std::vector<std::string> header;
        std::vector<TableRows::Row> rows;
        bool shrunk;
    };
    const std::string longName(60, 'N');
    const std::vector<Case> cases = {
        {"a long value beside short ones",
         {"R", "V", "Nome"},
         {{"3.953.012.345.678,0 kΩ", "1,0", "ENSAIO"}, {"12,5 kΩ", "2,0", "B"}},
         false},
        {"texts wider than the page",
         {"A", "B", "C", "D"},
         {{longName, "3.953.012.345.678,0", "3.953.012.345.678,0", "3.953.012.345.678,0"},
          {"x", "y", "z", "w"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        PdfController pdf(reportAssets());
        pdf.addTableSync(buildGrid(c.header, TableRows(c.rows)));
        pdf.addSync(markerBlock(QStringLiteral("REFERENCIA"), 20));
        const PdfText text = readPdfText(writePdf(pdf, dir));
        const double normal = text.words(QStringLiteral("REFERENCIA")).at(0).yMax -
                              text.words(QStringLiteral("REFERENCIA")).at(0).yMin;
        std::vector<PdfWord> body;
        for (const PdfLine& line : text.lines) {
            for (const PdfWord& word : line.words) {
                if (word.text != QStringLiteral("REFERENCIA") &&
                    std::find(c.header.begin(), c.header.end(), word.text.toStdString()) ==
                        c.header.end())
                    body.push_back(word);
            }
        }
        ASSERT_FALSE(body.empty());
        for (const PdfWord& word : body) {
            SCOPED_TRACE(word.text.toStdString());
            EXPECT_NEAR(word.yMax - word.yMin, body.front().yMax - body.front().yMin, 0.01);
            EXPECT_GE(word.xMin, kLeft - 0.5);
            EXPECT_LE(word.xMax, kLeft + 515 + 0.5);
        }
        const double size = body.front().yMax - body.front().yMin;
        if (c.shrunk) {
            EXPECT_LT(size, normal - 0.5);
        } else {
            EXPECT_NEAR(size, normal, 0.01);
        }
        // The words of a row stand apart, left to right, in their columns' order.
        std::vector<PdfWord> first;
        for (const PdfWord& word : body)
            if (std::abs(word.yMin - body.front().yMin) < 1)
                first.push_back(word);
        std::sort(first.begin(), first.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
        for (std::size_t i = 1; i < first.size(); ++i)
            EXPECT_LT(first[i - 1].xMax, first[i].xMin);
    }
}

}  // namespace
}  // namespace zelmor
