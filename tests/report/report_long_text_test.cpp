// A user's long texts in a composed report, read back with poppler: remarks, captions and the
// values of the key/value grids keep every character, flow onto further pages instead of
// running into the footer, and are never shrunk or drawn over their neighbours.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/helpers/app_helper.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report/report_fixtures.h"
#include "support/test_record_builder.h"

namespace zelmor {
namespace {

using namespace zelmor::testing;

std::shared_ptr<ReportMilliohmmeterModel> milliohmmeterReport() {
    TestPtr test = TestRecordBuilder(TestTypeEnum::milliohmmeter).name("M1").build();
    test->device->type = DeviceTypeEnum::milliohmmeter;
    auto report = std::make_shared<ReportMilliohmmeterModel>(TestList{test});
    report->name = "Relatório";
    return report;
}

// The report composed by the program's own content, as the worker composes it, saved in `dir`.
QString composeReportFile(ReportModel& report, const QTemporaryDir& dir) {
    report.path =
        PdfService::reportFilePath(dir.path().toStdString(), report.name, report.createdAt);
    const IsolateTaskModel reply =
        PdfService::processReport(report, report.kind(), reportAssets(), composeReport);
    EXPECT_TRUE(reply.isSuccess());
    const QString path = QString::fromStdString(std::any_cast<std::string>(reply.data));
    // ZELMOR_REPORT_PDF_DIR keeps a copy of each report, to look at.
    const QString keep = qEnvironmentVariable("ZELMOR_REPORT_PDF_DIR");
    if (!keep.isEmpty()) {
        static int count = 0;
        QFile::copy(path, QStringLiteral("%1/long-text-%2.pdf").arg(keep).arg(++count));
    }
    return path;
}

std::string pictureFile(const QTemporaryDir& dir) {
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    const QString path = dir.filePath(QStringLiteral("foto.png"));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path.toStdString();
}

QString withoutBlanks(const std::string& text) {
    QString joined = QString::fromStdString(text);
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    return joined;
}

// The words of the content area (between the header and footer bands), page by page, top to
// bottom, left to right.
std::vector<PdfWord> contentWords(const PdfText& text) {
    std::vector<PdfWord> words;
    for (const PdfLine& line : text.lines) {
        for (const PdfWord& word : line.words) {
            if (word.yMin > kContentTop - 1 && word.yMin < kFooterTop)
                words.push_back(word);
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.yMin - b.yMin) > 1)
            return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    return words;
}

// What every page of a report must keep whatever its texts: the footer band holds the footer's
// own words and "p/N" (N the page count pdfinfo reads), no word reaches into it, and no two
// words are drawn over each other.
void expectPagesIntact(const QString& path, const PdfText& text) {
    const int pages = std::stoi(readPdfInfo(path).at("Pages"));
    ASSERT_EQ(text.pages, pages);
    const QString web = QString::fromStdString(AppHelper::makerWebAddress());
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(::testing::Message() << "page " << page << " of " << pages);
        QStringList footer;
        std::vector<PdfWord> words;
        for (const PdfLine& line : text.lines) {
            if (line.page != page)
                continue;
            for (const PdfWord& word : line.words) {
                words.push_back(word);
                if (word.yMax > kFooterTop) {
                    EXPECT_GE(word.yMin, kFooterTop) << word.text.toStdString();
                    footer << word.text;
                }
            }
        }
        footer.sort();
        QStringList expected = {web,
                                QStringLiteral("Zelmor"),
                                QStringLiteral("Instrumentos"),
                                QStringLiteral("de"),
                                QStringLiteral("Medição"),
                                QStringLiteral("%1/%2").arg(page).arg(pages)};
        expected.sort();
        EXPECT_EQ(footer, expected);
        std::sort(words.begin(), words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
        int overlaps = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = i + 1; j < words.size() && words[j].yMin < words[i].yMax - 0.5;
                 ++j) {
                const bool apart =
                    words[j].xMin >= words[i].xMax - 0.5 || words[i].xMin >= words[j].xMax - 0.5;
                if (!apart && ++overlaps <= 3) {
                    ADD_FAILURE() << "\"" << words[i].text.toStdString() << "\" and \""
                                  << words[j].text.toStdString() << "\" overlap";
                }
            }
        }
        EXPECT_EQ(overlaps, 0);
    }
}

// Long remarks and captions flow onto further pages: every character in order, broken between
// lines and words, and inside a word only where the word is wider than the box.
TEST(ReportLongText, LongRemarksAndCaptionsFlowOntoFurtherPages) {
    const FormattingLocale::Scope locale("pt_BR");
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "linha " + std::to_string(i) + " da observação\n";
    std::string paragraph;
    std::vector<std::string> paragraphWords;
    for (int i = 0; paragraph.size() < 60000; ++i) {
        paragraphWords.push_back("palavra" + std::string(static_cast<std::size_t>(i % 7), 'x') +
                                 std::to_string(i));
        paragraph += paragraphWords.back() + " ";
    }
    std::string word;
    for (int i = 0; word.size() < 50000; ++i)
        word += std::to_string(i % 10) + "abcdefghij";
    std::string caption;
    for (int i = 0; i < 1000; ++i)
        caption += "legenda " + std::to_string(i) + "\n";

    struct Case {
        const char* what;
        std::string text;
        bool asCaption;
        int minPages;
        // Whole words: each must stand as one word of the PDF.
        std::vector<std::string> words;
        // One word wider than the box: every line of it but the last fills the box.
        bool oneWord = false;
    };
    const std::vector<Case> cases = {
        {"a remark of 3,000 lines", lines, false, 40, {}},
        {"a remark of one 60,000-character paragraph", paragraph, false, 8, paragraphWords},
        {"a remark that is one 50,000-character word", word, false, 8, {}, true},
        {"a caption of 1,000 lines", caption, true, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        auto report = milliohmmeterReport();
        ImageCommentModel picture;
        picture.path = pictureFile(dir);
        if (c.asCaption) {
            picture.comment = c.text;
        } else {
            report->comment = c.text;
        }
        report->images.push_back(picture);
        const QString path = composeReportFile(*report, dir);
        const PdfText text = readPdfText(path);
        ASSERT_GE(text.pages, c.minPages);
        expectPagesIntact(path, text);

        const std::vector<PdfWord> words = contentWords(text);
        QString joined;
        for (const PdfWord& each : words)
            joined += each.text;
        EXPECT_TRUE(joined.contains(withoutBlanks(c.text)));
        // The sections around the text are all there, in order.
        const QString title =
            c.asCaption ? QStringLiteral("Legenda") : QStringLiteral("Observaçõessobreoteste");
        EXPECT_LT(joined.indexOf(title), joined.indexOf(withoutBlanks(c.text).left(20)));
        EXPECT_GT(joined.indexOf(QStringLiteral("Informaçõesdoensaio")),
                  joined.indexOf(withoutBlanks(c.text).right(20)));

        std::set<QString> present;
        for (const PdfWord& each : words)
            present.insert(each.text);
        for (const std::string& whole : c.words)
            EXPECT_TRUE(present.count(QString::fromStdString(whole))) << whole;
        if (c.oneWord) {
            // The text's lines: words inside the box that hold nothing but the word's letters.
            std::vector<PdfWord> parts;
            for (const PdfWord& each : words) {
                if (each.text.contains(QStringLiteral("abcdefghij")))
                    parts.push_back(each);
            }
            ASSERT_GT(parts.size(), 2u);
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
                EXPECT_GT(parts[i].xMax, kLeft + 505 - 8) << i;
                EXPECT_LT(parts[i].xMax, kLeft + 505 + 0.5) << i;
            }
        }
        // Every line of the text stays inside its box.
        for (const PdfWord& each : words) {
            EXPECT_GE(each.xMin, kLeft - 0.5);
            EXPECT_LE(each.xMax, kLeft + 515 + 0.5);
        }
    }
}

// A key/value cell wraps its value, at the value's own line ends and where it is wider than the
// room beside its label, and grows to hold it: nothing shrunk, clipped or drawn over a border.
TEST(ReportLongText, KeyValueCellsWrapTheirValuesAndGrow) {
    const FormattingLocale::Scope locale("pt_BR");
    std::string name;
    for (int i = 0; name.size() < 10000; ++i)
        name += "nome" + std::to_string(i) + (i % 5 == 0 ? "" : " ");
    QTemporaryDir dir;
    auto report = milliohmmeterReport();
    report->operator_.name = name;
    report->equipmentUnderTest.name = "Transformador";
    report->operator_.identifier = "OP-7";
    report->equipmentUnderTest.identifier = "ID-1\nID-2\r\nID-3";
    report->clientCompany.name = "Cliente";
    report->clientCompany.address.city = "Campinas\nDistrito-Dois";
    report->userCompany.name = "Prestadora";
    const QString path = composeReportFile(*report, dir);
    const PdfText text = readPdfText(path);
    ASSERT_GE(text.pages, 4);
    expectPagesIntact(path, text);

    // The left-hand column holds the name whole, in order.
    const std::vector<PdfWord> words = contentWords(text);
    QString joined;
    for (const PdfWord& word : words) {
        if (word.xMax < kLeft + 257)
            joined += word.text;
    }
    EXPECT_TRUE(joined.contains(withoutBlanks(name)));

    // Values in the regular size of a one-line value, in their own cell's column.
    const PdfWord reference = text.words(QStringLiteral("Transformador")).at(0);
    const double size = reference.yMax - reference.yMin;
    for (const PdfWord& word : words) {
        if (!word.text.startsWith(QStringLiteral("nome")))
            continue;
        EXPECT_NEAR(word.yMax - word.yMin, size, 0.01) << word.text.toStdString();
        EXPECT_GE(word.xMin, kLeft + 10 - 0.5) << word.text.toStdString();
        EXPECT_LE(word.xMax, kLeft + 247 + 0.5) << word.text.toStdString();
    }

    // A value holding line ends: one line each, stacked in the right-hand cell, the row grown
    // so that the next section starts below it.
    struct Stack {
        std::vector<QString> lines;
        QString next;  // the first words after the grid
    };
    const std::vector<Stack> stacks = {
        {{QStringLiteral("ID-1"), QStringLiteral("ID-2"), QStringLiteral("ID-3")},
         QStringLiteral("Informações da empresa cliente")},
        {{QStringLiteral("Campinas"), QStringLiteral("Distrito-Dois")},
         QStringLiteral("Informações da empresa do operador")},
    };
    for (const Stack& stack : stacks) {
        SCOPED_TRACE(stack.lines.front().toStdString());
        std::vector<PdfWord> found;
        for (const QString& line : stack.lines) {
            const auto matches = text.words(line);
            ASSERT_EQ(matches.size(), 1u) << line.toStdString();
            found.push_back(matches.front());
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].yMax - found[i].yMin, size, 0.01);
            EXPECT_GE(found[i].xMin, kLeft + 257 + 10 - 0.5);
            EXPECT_NEAR(found[i].xMax, kLeft + 514 - 10, 1.5);
            if (i > 0) {
                EXPECT_EQ(found[i].page, found[i - 1].page);
                EXPECT_NEAR(found[i].yMin - found[i - 1].yMin, size, 0.5);
            }
        }
        const auto next = text.linesWith(stack.next);
        ASSERT_FALSE(next.empty());
        // The value's cell ends below its last line (as far as a one-line cell's text is from
        // its edge), and the next section starts 20 below the grid.
        EXPECT_EQ(next.front().page, found.back().page);
        EXPECT_GT(next.front().yMin, found.back().yMax + 20 + 5);
    }
}

}  // namespace
}  // namespace zelmor
