// The five kinds' reports composed by the program's own code into real PDF files, read back
// with poppler: which sections each report has, in which order, and what their grids hold.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/adapters/test_file_adapter.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/report_ttr_model.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report/report_fixtures.h"
#include "support/test_log_builder.h"
#include "support/test_record_builder.h"

namespace zelmor {
namespace {

using testing::PdfLine;

// The report composed by the program's own content, as the worker composes it, saved in `dir`.
QString composeReportFile(ReportModel& report, const QTemporaryDir& dir) {
    // An empty name is filled in before the path is built, since the name is one of the parts
    // reportFilePath works from. The cases below leave it unset, so their reports share this one.
    if (report.name.empty()) {
        report.name = "Relatório";
    }
    report.path =
        PdfService::reportFilePath(dir.path().toStdString(), report.name, report.createdAt);
    const IsolateTaskModel reply =
        PdfService::processReport(report, report.kind(), testing::reportAssets(), composeReport);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void. After a failed reply the code still goes on to the any_cast, which throws
    // std::bad_any_cast if the data holds something other than a std::string.
    EXPECT_TRUE(reply.isSuccess());
    // Reports of one name in one folder each keep their file, the later ones numbered.
    return QString::fromStdString(std::any_cast<std::string>(reply.data));
}

// The PDF's lines in reading order: page by page, top to bottom, left to right.
std::vector<PdfLine> linesInReadingOrder(const QString& path) {
    std::vector<PdfLine> lines = testing::readPdfText(path).lines;
    // Text from different grid cells can arrive as separate lines, so position decides the order
    // here, not the sequence poppler delivered.
    std::stable_sort(lines.begin(), lines.end(), [](const PdfLine& a, const PdfLine& b) {
        if (a.page != b.page)
            return a.page < b.page;
        // Tops at most 1.0 apart count as one row: cells at 200.0 and 200.6 are ordered by xMin,
        // the left one first, whereas 200.0 and 212.0 are ordered by height on the page.
        if (std::abs(a.yMin - b.yMin) > 1.0)
            return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    return lines;
}

// Whether the phrases stand in the text in this order (several may share a line); the first
// one missing is reported.
::testing::AssertionResult inReadingOrder(const std::vector<PdfLine>& lines,
                                          const std::vector<std::string>& phrases) {
    // The cursor, a line and a position in it, is shared by all phrases and only moves forward. A
    // phrase listed twice therefore needs two occurrences, as "Resistência x Tempo" does in the
    // case with two megohmmeter tests.
    std::size_t line = 0;
    qsizetype from = 0;
    for (const std::string& phrase : phrases) {
        const QString wanted = QString::fromStdString(phrase);
        bool found = false;
        // A miss moves on to the next line and starts it at 0. A hit leaves through break, which
        // skips that step, so the next phrase is sought in the rest of the same line: after
        // "Cidade" at 0 in "Cidade Campinas", `from` is 6 and "Campinas" is found at 7.
        for (; line < lines.size() && !found; ++line, from = 0) {
            const qsizetype at = lines[line].text().indexOf(wanted, from);
            if (at >= 0) {
                from = at + wanted.size();
                found = true;
                break;
            }
        }
        // Reached with no hit once the lines have run out, which also happens at the first phrase
        // when the PDF gave no text. An empty phrase list succeeds.
        if (!found) {
            return ::testing::AssertionFailure() << "\"" << phrase << "\" missing or out of order";
        }
    }
    return ::testing::AssertionSuccess();
}

// Counts lines, not occurrences: a line holding the phrase twice adds one. The match is on part of
// the line, so "Informações do ensaio" would also count "Informações do ensaio 1".
int linesWith(const std::vector<PdfLine>& lines, const std::string& phrase) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const PdfLine& line) {
        return line.text().contains(QString::fromStdString(phrase));
    }));
}

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes the picture the same on
    // each run.
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Goes through the log bytes and the file adapter rather than filling a model by hand. The last
// argument of each entry is its time: 0, 5 and 10 come out as the rows "00:00:00", "00:00:05" and
// "00:00:10" expected below.
TestPtr megohmmeterTest(const std::string& name) {
    return TestFileAdapter::loadFromBytes(TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
                                              .name(name)
                                              .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
                                              .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
                                              .megohmmeterEntry(1234567.0f, 0.0002f, 1000.0f, 10)
                                              .build());
}

// The option byte decides the configured current that is printed: 0x99 gives "Automático" in the
// cases below. Here the time is the first argument of an entry, so 5 becomes the row "00:00:05".
TestPtr microohmmeterTest(std::uint8_t currentOptionByte) {
    return TestFileAdapter::loadFromBytes(TestLogBuilder::microohmmeter()
                                              .infoU8(2, currentOptionByte)
                                              .microohmmeterEntry(0, 1200.0f, 10.0f)
                                              .microohmmeterEntry(5, 1300.0f, 10.0f)
                                              .build());
}

template <typename Record>
std::shared_ptr<Record> record(TestTypeEnum type, const std::string& name) {
    // `Record` must be the model class the builder makes for `type`. For another class the cast
    // gives null, and the next line dereferences the result.
    auto test = std::dynamic_pointer_cast<Record>(TestRecordBuilder(type).name(name).build());
    // The instrument is derived from the test type, so the two cannot disagree in the composed
    // report.
    test->device->type = enumRow(type).deviceType;
    return test;
}

// A picture file of the given size in `dir`.
std::string pictureFile(const QTemporaryDir& dir, const QString& name, int width, int height) {
    const QString path = dir.filePath(name);
    // The QFile closes when it goes out of scope, so the picture is completely on disk by the time
    // the caller has its path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngOf(width, height));
    return path.toStdString();
}

// One report and what its PDF must show: `inOrder` read top to bottom, page after page, and how
// many lines hold each phrase of `counts` (0: it is not printed at all).
struct Case {
    std::string what;
    // A function instead of a finished report, because picture files have to be written into the
    // directory that the running test owns.
    std::function<ReportPtr(const QTemporaryDir&)> make;
    std::vector<std::string> inOrder;
    std::vector<std::pair<std::string, int>> counts;
};

std::vector<Case> cases() {
    return {
        {"the common sections, three pictures of which the second file has gone",
         [](const QTemporaryDir& dir) {
             auto report = std::make_shared<ReportMilliohmmeterModel>(
                 TestList{record<TestMilliohmmeterModel>(TestTypeEnum::milliohmmeter, "M1")});
             report->operator_.name = "Ana Souza";
             report->clientCompany.name = "Cliente SA";
             // Of the address only the city is given. Fields left empty get no row, which the
             // count of 0 for "CEP" checks.
             report->clientCompany.address.city = "Campinas";
             report->userCompany.name = "Prestadora Ltda";
             report->userCompany.address.state = "SP";
             report->comment = "Medição feita após a chuva.";
             for (const char* name : {"a.png", "b.png", "c.png"}) {
                 ImageCommentModel picture;
                 picture.path = pictureFile(dir, name, 1000, 500);
                 report->images.push_back(picture);
             }
             // The file goes but its entry stays in the list. The report must leave out "Imagem 2"
             // and still call the last picture "Imagem 3", so the number comes from the place in
             // the list, not from how many pictures were printed.
             QFile::remove(QString::fromStdString(report->images[1].path));
             // Only this picture has a caption, hence exactly one "Legenda" line.
             report->images[2].comment = "Painel aberto";
             return report;
         },
         {"Informações do dispositivo",
          "Informações gerais",
          "Nome do operador",
          "Ana Souza",
          "Informações da empresa cliente",
          "Empresa",
          "Cliente SA",
          "Cidade",
          "Campinas",
          "Informações da empresa do operador",
          "Prestadora Ltda",
          "Estado",
          "SP",
          "Observações sobre o teste",
          "Medição feita após a chuva.",
          "Imagem 1",
          "Imagem 3",
          "Legenda",
          "Painel aberto",
          "Informações do ensaio",
          "Resistência",
          "Corrente"},
         {{"Imagem 2", 0}, {"Nome do objeto avaliado", 0}, {"CEP", 0}, {"Legenda", 1}}},
        {"megohmmeter, two tests, every switch on; the second test's voltage chart was not drawn",
         [](const QTemporaryDir&) {
             auto report = std::make_shared<ReportMegohmmeterModel>(
                 TestList{megohmmeterTest("ENSAIO A"), megohmmeterTest("ENSAIO B")});
             // The report holds shared pointers, so the chart pictures set through `m` land in the
             // very tests that will be composed.
             for (const TestPtr& test : report->tests) {
                 auto& m = testAs<TestMegohmmeterModel>(*test);
                 m.chartVoltageData = pngOf(400, 240);
                 m.chartResistanceData = pngOf(400, 240);
                 m.chartCurrentData = pngOf(400, 240);
             }
             // Without its picture the chart loses its title too: "Tensão x Tempo" is expected
             // once for two tests, while the results table still appears twice.
             testAs<TestMegohmmeterModel>(*report->tests[1]).chartVoltageData.clear();
             report->chartMergedTestsData = pngOf(400, 240);
             return report;
         },
         {"Informações do dispositivo",
          "Megôhmetro",
          "TALON15",
          "Tabela de ensaios",
          "Nome do teste",
          "ENSAIO A",
          "ENSAIO B",
          "Resistência x Testes",
          "Informações do ensaio 1",
          "Resistência mínima",
          "Tensão x Tempo",
          "Resistência x Tempo",
          "Corrente x Tempo",
          "Tabela de resultados completa",
          "00:00:00",
          "00:00:05",
          "00:00:10",
          "Resultados finais",
          "Duração real",
          "Informações do ensaio 2",
          "Resistência x Tempo",
          "Corrente x Tempo",
          "Tabela de resultados completa",
          "Resultados finais"},
         {{"Tensão x Tempo", 1},
          {"Tabela de resultados completa", 2},
          {"Informações gerais", 0},
          {"Material do ensaio", 0},
          {"Imagem 1", 0}}},
        {"megohmmeter, one test, every switch off",
         [](const QTemporaryDir&) {
             auto report =
                 std::make_shared<ReportMegohmmeterModel>(TestList{megohmmeterTest("ENSAIO A")});
             // "Resultados finais" is still expected with these four off. With a single test the
             // section title also carries no number, and there is no table of tests.
             report->hasChartResistance = report->hasChartVoltage = report->hasChartCurrent =
                 report->hasTableResult = false;
             return report;
         },
         {"Informações do dispositivo", "Informações do ensaio", "Nome do ensaio", "ENSAIO A",
          "Resultados finais"},
         {{"Tabela de ensaios", 0},
          {"Resistência x Testes", 0},
          {"Tensão x Tempo", 0},
          {"Tabela de resultados completa", 0},
          {"Informações do ensaio 1", 0}}},
        {"microohmmeter, automatic current, chart pictures not drawn",
         [](const QTemporaryDir&) {
             // The chart data is left empty and no switch is touched, so the missing chart titles
             // come from the missing pictures alone.
             return std::make_shared<ReportMicroohmmeterModel>(TestList{microohmmeterTest(0x99)});
         },
         {"Informações do dispositivo", "Microhmímetro", "Informações do ensaio",
          "Corrente configurada", "Automático", "Tabela de resultados completa", "Tempo",
          "Resistência", "Corrente", "00:00:05"},
         {{"Resistência x Tempo", 0}, {"Corrente x Tempo", 0}, {"Resultados finais", 0}}},
        {"TTR, a current-transformer test: ratio A, then the applied current, no phases B and C",
         [](const QTemporaryDir&) {
             auto test = record<TestTtrModel>(TestTypeEnum::ttrCt, "ENSAIO CT");
             // Ratio A and the current are the only values set. The deviation row for A must be
             // absent although its ratio is present.
             test->turnsRatioA = 12.5;
             test->currentApplied = 3.2;
             return std::make_shared<ReportTtrModel>(TestList{test});
         },
         {"Transformador", "Monofásico", "Filtro", "Rápido", "Modo de teste",
          "Relação de espiras A", "Corrente aplicada"},
         {{"Relação de espiras B", 0}, {"Desvio percentual A", 0}, {"Dados da placa", 0}}},
        {"TTR, a single-phase VT/PT test: every row present",
         [](const QTemporaryDir&) {
             auto test = record<TestTtrModel>(TestTypeEnum::ttrVtPt, "ENSAIO VT");
             // Only ratio A is set, yet the rows of phases B and C are expected as well: for this
             // test type an unset value does not remove its row.
             test->turnsRatioA = 3.1;
             return std::make_shared<ReportTtrModel>(TestList{test});
         },
         {"Corrente aplicada", "Dados da placa", "Relação de espiras A", "Desvio percentual A",
          "Relação de espiras B", "Desvio percentual B", "Relação de espiras C",
          "Desvio percentual C", "Relação de continuidade"},
         {}},
        {"ground meter, a resistivity test, with the place measured",
         [](const QTemporaryDir&) {
             auto test =
                 record<TestGroundMeterModel>(TestTypeEnum::groundMeterResistivity, "ENSAIO T");
             test->resistivity = 1.5;
             // Printed with its unit, as "12 m".
             test->distance = 12;
             auto report = std::make_shared<ReportGroundMeterModel>(TestList{test});
             report->locationTested = "Subestação Norte";
             return report;
         },
         {"Informações gerais", "Local avaliado", "Subestação Norte", "Informações do ensaio",
          "Resistividade", "Distância", "12 m", "Frequência", "Scan", "270Hz", "1470Hz"},
         {{"Resistência média", 0}}},
        {"milliohmmeter, three tests, numbered",
         [](const QTemporaryDir&) {
             TestList tests;
             for (const char* name : {"M1", "M2", "M3"}) {
                 tests.push_back(record<TestMilliohmmeterModel>(TestTypeEnum::milliohmmeter, name));
             }
             // Three tests give the titles 1 to 3; the count of 0 for "Informações do ensaio 4"
             // checks that the numbering ends there.
             return std::make_shared<ReportMilliohmmeterModel>(tests);
         },
         {"Informações do ensaio 1", "M1", "Resistência", "Corrente", "Informações do ensaio 2",
          "M2", "Informações do ensaio 3", "M3"},
         {{"Informações do ensaio 4", 0}}},
    };
}

TEST(ReportContent, EachKindShowsItsSectionsInOrder) {
    // Set before any report is composed, since the phrases looked for are the Portuguese ones.
    FormattingLocale::setCurrent("pt_BR");
    // One directory serves all cases, so reports of the same name meet in it. The lines are
    // therefore read from the path composeReportFile returns.
    QTemporaryDir dir;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const ReportPtr report = c.make(dir);
        const std::vector<PdfLine> lines = linesInReadingOrder(composeReportFile(*report, dir));
        EXPECT_TRUE(inReadingOrder(lines, c.inOrder));
        for (const auto& [phrase, count] : c.counts) {
            // EXPECT lets the remaining phrases and cases run after a mismatch; the trace and the
            // phrase tell which one failed.
            EXPECT_EQ(linesWith(lines, phrase), count) << phrase;
        }
    }
}

}  // namespace
}  // namespace zelmor

namespace zelmor {
namespace {

// Each kind's first test starts on a fresh page when less than the kind's height is left (the
// comparison is "less than": exactly that height stays). A filler block first takes the room
// that leaves `available` for the first test after the instrument section, the only common
// section of these reports (170 high and 20 apart).
TEST(ReportContent, TheFirstTestStartsOnANewPageBelowTheKindsHeight) {
    struct Case {
        DeviceTypeEnum kind;
        double available;
        int expectedPage;
    };
    using K = DeviceTypeEnum;
    // Most kinds come as a pair around their limit, such as 450 and 449. The microohmmeter has one
    // entry: 472 is all that 662 leaves after the instrument section's 190, so its filler is 0
    // high and its test must still move to page 2.
    const std::vector<Case> cases = {
        {K::megohmmeter, 450, 1},   {K::megohmmeter, 449, 2}, {K::microohmmeter, 472, 2},
        {K::ttr, 150, 1},           {K::ttr, 149, 2},         {K::milliohmmeter, 150, 1},
        {K::milliohmmeter, 149, 2}, {K::groundMeter, 250, 1}, {K::groundMeter, 249, 2},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.kind)) + " with " + std::to_string(c.available));
        const TestPtr test = c.kind == K::megohmmeter     ? megohmmeterTest("ENSAIO A")
                             : c.kind == K::microohmmeter ? microohmmeterTest(0)
                                                          : makeTestForDeviceType(c.kind);
        // Set for each kind, as the log loader and the factory are not relied on to agree with the
        // case.
        test->device->type = c.kind;
        const ReportPtr report = makeReportForDeviceType(c.kind, {test});
        // The controller is driven directly, without PdfService, so that the filler can go in
        // ahead of the report's own blocks.
        PdfController pdf(testing::reportAssets());
        const double instrumentSection = 170 + 20;
        // 662 is the height of the content area, from kContentTop (130) to kFooterTop (792). For
        // 150 available the filler is 662 - 190 - 150 = 322 high. It has nothing to paint and must
        // be added before composeReport.
        pdf.addSync(PdfBlock(662 - instrumentSection - c.available, {}), 0);
        composeReport(pdf, *report, c.kind);
        // Each round writes over the same report.pdf, which works because the text is read back
        // before the next one starts.
        const auto titles =
            testing::readPdfText(testing::writePdf(pdf, dir)).linesWith("Informações do ensaio");
        // Stops here unless there is exactly one title, because front() on an empty result would
        // be undefined.
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles.front().page, c.expectedPage);
    }
}

}  // namespace
}  // namespace zelmor
