// The report prints what the result screen shows: each sample's recorded time and its values in
// the scales of the screen's table, and tables whose body reads in one text size. The reports are
// composed by the program's own content into PDF files and read back with poppler.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/adapters/test_file_adapter.h"
#include "core/extensions/test_result_view_data.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report/report_fixtures.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

using testing::PdfText;
using testing::PdfWord;

// Whether the PDF prints `expected` as rows in this order; the first row missing otherwise.
std::string missingInOrder(const std::vector<testing::PdfRow>& printed,
                           const std::vector<std::vector<std::string>>& expected) {
    std::size_t at = 0;
    for (const auto& row : expected) {
        const QString wanted = testing::joinedCells(row);
        while (at < printed.size() && printed[at].joined() != wanted)
            ++at;
        if (at == printed.size())
            return "row not printed in order: " + wanted.toStdString();
        ++at;
    }
    return {};
}

QString composeFile(ReportModel& report, const QTemporaryDir& dir) {
    report.name = "Relatório";
    report.path =
        PdfService::reportFilePath(dir.path().toStdString(), report.name, report.createdAt);
    const IsolateTaskModel reply =
        PdfService::processReport(report, report.kind(), testing::reportAssets(), composeReport);
    EXPECT_TRUE(reply.isSuccess());
    // Reports of one name in one folder each keep their file, the later ones numbered.
    return QString::fromStdString(std::any_cast<std::string>(reply.data));
}

// A megohmmeter run sampled every second for 12 s, its resistance climbing.
TestPtr megohmmeterEverySecond() {
    TestLogBuilder log = TestLogBuilder::megohmmeter(TestLogBuilder::kTalon10).name("ENSAIO S");
    for (std::uint16_t t = 0; t < 12; ++t) {
        log.megohmmeterEntry(1.0e6f + 1000.0f * t, 0.0000025f, 5000.0f, t);
    }
    return TestFileAdapter::loadFromBytes(log.build());
}

// A MARLO10 contact resistance of about 52 µΩ under 10 A, sampled every second.
TestPtr microohmmeterTenAmperes() {
    TestLogBuilder log = TestLogBuilder::microohmmeter(TestLogBuilder::kMarlo10)
                             .infoU8(2, 4)   // 10 A
                             .infoU8(3, 4);  // its limit
    for (std::uint32_t t = 0; t < 12; ++t) {
        log.microohmmeterEntry(t, 52.0f + 0.1f * static_cast<float>(t), 10000.0f);
    }
    return TestFileAdapter::loadFromBytes(log.build());
}

TEST(ReportAgreement, SampleTablesPrintTheScreensRowsAtTheRecordedTimes) {
    // A user of the English screens: the report is in Portuguese all the same.
    FormattingLocale::setCurrent("en_US");
    struct Case {
        std::string what;
        ReportPtr report;
        // Row 9 as the screen in Portuguese shows it.
        std::vector<std::string> ninth;
    };
    const std::string N = "\u202F";
    auto megohmmeter = std::make_shared<ReportMegohmmeterModel>(TestList{megohmmeterEverySecond()});
    megohmmeter->hasChartVoltage = megohmmeter->hasChartResistance = megohmmeter->hasChartCurrent =
        false;
    auto microohmmeter =
        std::make_shared<ReportMicroohmmeterModel>(TestList{microohmmeterTenAmperes()});
    microohmmeter->hasChartResistance = microohmmeter->hasChartCurrent = false;
    const std::vector<Case> cases = {
        {"megohmmeter, a sample every second",
         megohmmeter,
         {"00:00:09", "5,0000" + N + "kV", "1.009,0" + N + "kΩ", "0,0025" + N + "mA"}},
        {"microohmmeter at 10 A, values in milliohms",
         microohmmeter,
         {"00:00:09", "0,0529" + N + "mΩ", "10,000" + N + "A"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<testing::PdfRow> printed =
            testing::readPdfText(composeFile(*c.report, dir)).rows();
        std::vector<std::vector<std::string>> screen;
        {
            const FormattingLocale::Scope portuguese("pt_BR");
            const TestResultViewData view = buildTestResultViewData(*c.report->tests.front());
            for (std::size_t k = 0; k < view.tableRows.size(); ++k)
                screen.push_back(view.tableRows[k]);
        }
        ASSERT_EQ(screen.size(), 12u);
        EXPECT_EQ(screen[9], c.ninth);
        EXPECT_EQ(missingInOrder(printed, screen), "");
        // Nothing of the report changed the screens' language.
        EXPECT_EQ(FormattingLocale::current(), "en_US");
    }
    FormattingLocale::setCurrent("pt_BR");
}

// The table comparing several tests: a resistance of billions of kilo-ohms beside short values.
// Every text of its body has one size, each column holds its widest text, and the table keeps to
// the content width.
TEST(ReportAgreement, ATablesBodyReadsInOneTextSize) {
    FormattingLocale::setCurrent("pt_BR");
    auto huge = TestFileAdapter::loadFromBytes(TestLogBuilder::megohmmeter()
                                                   .name("GRANDE")
                                                   .megohmmeterEntry(3.9e12f, 1e-9f, 5000.0f, 0)
                                                   .build());
    auto small = TestFileAdapter::loadFromBytes(TestLogBuilder::megohmmeter()
                                                    .name("PEQUENO")
                                                    .megohmmeterEntry(1.0e3f, 1e-3f, 1.0f, 0)
                                                    .build());
    auto report = std::make_shared<ReportMegohmmeterModel>(TestList{huge, small});
    report->hasChartVoltage = report->hasChartResistance = report->hasChartCurrent =
        report->hasChartResistancePerTests = report->hasTableResult = false;
    QTemporaryDir dir;
    const PdfText text = testing::readPdfText(composeFile(*report, dir));
    const std::vector<testing::PdfRow> rows = text.rows();
    for (const char* name : {"GRANDE", "PEQUENO"}) {
        SCOPED_TRACE(name);
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const testing::PdfRow& printed) {
                return printed.joined().startsWith(QString::fromUtf8(name));
            });
        ASSERT_NE(row, rows.end());
        ASSERT_GE(row->words.size(), 8u);
        std::map<long, int> heights;
        for (const PdfWord& word : row->words) {
            ++heights[std::lround((word.yMax - word.yMin) * 10)];
            EXPECT_GE(word.xMin, testing::kLeft - 0.5);
            EXPECT_LE(word.xMax, testing::kLeft + 515 + 0.5);
        }
        EXPECT_EQ(heights.size(), 1u) << "text sizes in one row";
        // Neighbouring texts never run into each other.
        for (std::size_t i = 1; i < row->words.size(); ++i)
            EXPECT_LT(row->words[i - 1].xMax, row->words[i].xMin);
    }
}

}  // namespace
}  // namespace zelmor
