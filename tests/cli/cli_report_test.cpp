// zelmor-cli report run as a separate process on logs made by the builder; the PDF it writes is
// read back with poppler-utils.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "domain/enums/device_model_version_enum.h"
#include "report/pdf_reader.h"
#include "simulated_logs.h"
#include "support/full_disk.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// Composes PDF reports with the real binary and reads them back to check their text, pictures,
// positions on the page and file names, and checks what a refused run says. The fixture keeps
// inputs in one temporary folder and reports in another, so written() shows just what the program
// left behind. A successful run prints the path of its PDF, which the tests trim and hand to the
// PDF reader. A refused run must explain itself in a single line, which isOneLine() accepts when
// the text's first newline is also its last character.
bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

class CliReport : public ::testing::Test {
protected:
    QString log(const std::string& name, const TestLogBuilder& builder) {
        const QString path = _in.filePath(QString::fromStdString(name));
        builder.writeTo(path.toStdString());
        return path;
    }
    // testName is what the report prints, while file is just the name on disk. The three readings
    // at different times give the resistance, voltage and current charts something to draw.
    QString megohmmeterLog(const std::string& file, const std::string& testName) {
        return log(file, TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
                             .name(testName)
                             .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
                             .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
                             .megohmmeterEntry(1234567.0f, 0.0002f, 1000.0f, 10));
    }
    // Each call writes a new file, report1.json, report2.json and so on, so one test can hold
    // several report files and use the earlier ones again.
    QString reportFile(const std::string& json) {
        const QString path = _in.filePath(QString("report%1.json").arg(++_reportFiles));
        std::ofstream(path.toStdString()) << json;
        return path;
    }
    QString picture(const std::string& name) {
        const QString path = _in.filePath(QString::fromStdString(name));
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // EXPECT is needed here because the ASSERT macros return without a value, which a function
        // returning a QString cannot do.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The order of a directory listing is unspecified, so callers compare a single name, the count
    // or emptiness. Subfolders are listed as well.
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_out.path().toStdString())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    QTemporaryDir _in;
    QTemporaryDir _out;
    int _reportFiles = 0;
};

TEST_F(CliReport, ComposesTheReportOfTheLogsWithItsChartsAndPrintsThePath) {
    const QString first = megohmmeterLog("1.LOG", "ENSAIO 1");
    const QString second = megohmmeterLog("2.LOG", "ENSAIO 2");
    const QString photo = picture("foto.png");
    // The name and createdAt decide the file name, and performedAt is the date printed. "tests" is
    // not a field the report reads, so its value is passed over without an error.
    const QString json = reportFile(R"({"name": "Obra 7", "createdAt": "2024-03-05T14:07:09",
        "performedAt": "2024-03-06T00:00:00", "operator": {"name": "Ana Souza"},
        "clientCompany": {"name": "Cliente SA", "address": {"city": "Campinas"}},
        "images": [{"path": ")" + photo.toStdString() +
                                    R"(", "comment": "Painel"}],
        "hasTableResult": false, "tests": "ignored"})");

    const CliRun run = runCli({"report", "--out", _out.path(), "--report", json, first, second},
                              /*withoutDisplay=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The suffix is createdAt as day, month, two-digit year, hour, minute and second:
    // 2024-03-05T14:07:09 becomes 050324140709.
    const QString expected = QDir(_out.path()).filePath("Obra 7-050324140709.pdf");
    EXPECT_EQ(run.out, expected.toStdString() + "\n");
    // The PDF must be alone in the folder, so a temporary file left behind would fail here.
    EXPECT_EQ(written(), std::vector<std::string>{"Obra 7-050324140709.pdf"});

    const testing::PdfText pdf = testing::readPdfText(expected);
    for (const char* text :
         {"Obra 7", "Data do relatório: 06/03/2024", "Ana Souza", "Campinas", "Tabela de ensaios",
          "Resistência x Testes", "Informações do ensaio 2", "Tensão x Tempo",
          "Resistência x Tempo", "Corrente x Tempo", "Imagem 1", "Painel", "Resultados finais"}) {
        EXPECT_FALSE(pdf.linesWith(QString::fromUtf8(text)).empty()) << text;
    }
    // "hasTableResult": false drops the complete table of results, while the table of tests
    // checked above stays.
    EXPECT_TRUE(pdf.linesWith("Tabela de resultados completa").empty());
    // The merged chart, three charts per test and the photograph.
    EXPECT_EQ(testing::readPdfImages(expected).size(), 1u + 3u * 2u + 1u);
}

// "Parecer técnico" after each test's results, judged by the --criteria file, the criteria once
// at the end; the indices with two decimals wherever they are printed.
TEST_F(CliReport, VerdictsFollowEachTestsResultsByTheCriteriaGiven) {
    // The value at 30 is the polarization index and the one at 34 the other index, printed below
    // as 1,60 and 1,30. The readings at 50 s and 70 s lie on both sides of the one-minute mark.
    const QString motor = log("1.LOG", TestLogBuilder::megohmmeter()
                                           .name("MOTOR 1")
                                           .infoF32(30, 1.6f)
                                           .infoF32(34, 1.3f)
                                           .megohmmeterEntry(4e6f, 1e-6f, 1000.0f, 50)
                                           .megohmmeterEntry(6e6f, 1e-6f, 1000.0f, 70));
    const QString criteria = _in.filePath("criteria.json");
    std::ofstream(criteria.toStdString()) << R"({"insulation": {"insulationClass": "F"}})";
    const QString json = reportFile(R"({"name": "Motores", "hasTableResult": false})");
    const CliRun run =
        runCli({"report", "--out", _out.path(), "--report", json, "--criteria", criteria, motor});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const QString path = QString::fromStdString(run.out).trimmed();
    const testing::PdfText pdf = testing::readPdfText(path);
    for (const char* text : {"Parecer técnico", "Parecer do ensaio", "Índice de polarização (IP)",
                             "IEEE 43-2013, classe F: IP ≥ 2,0", "Critérios do parecer",
                             "Classe de isolamento", "Fundamentos"}) {
        EXPECT_FALSE(pdf.linesWith(QString::fromUtf8(text)).empty()) << text;
    }
    // PI 1.6 under class F's 2.0: the test fails, and its index reads 1,60, never 2.
    EXPECT_FALSE(pdf.words("Reprovado").empty());
    EXPECT_GE(pdf.words("1,60").size(), 2u) << "final results and the verdict";
    EXPECT_FALSE(pdf.words("1,30").empty());
    // The verdict follows the final results.
    const auto results = pdf.linesWith("Resultados finais");
    const auto verdict = pdf.linesWith("Parecer técnico");
    // Each heading must occur exactly once before front() is used; with two of them, the
    // comparison of places below could be made between the wrong pair.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(verdict.size(), 1u);
    // The y coordinate grows down the page, so a later heading has the larger yMin. A page break
    // between the two headings is accepted too.
    EXPECT_TRUE(verdict.front().page > results.front().page ||
                (verdict.front().page == results.front().page &&
                 verdict.front().yMin > results.front().yMax));

    // "hasVerdict": false leaves them out.
    const QString without = reportFile(R"({"name": "Sem parecer", "hasVerdict": false})");
    const CliRun plain = runCli({"report", "--out", _out.path(), "--report", without, motor});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    const testing::PdfText none = testing::readPdfText(QString::fromStdString(plain.out).trimmed());
    EXPECT_TRUE(none.linesWith("Parecer técnico").empty());
    // The closing chapter on the criteria goes away together with the verdicts it explains.
    EXPECT_TRUE(none.linesWith("Critérios do parecer").empty());

    // A wrong criteria file is named by its key, as for judge.
    std::ofstream(criteria.toStdString()) << R"({"insulation": {"insulationClass": "Z"}})";
    // The criteria file was overwritten in place, so the same command line that succeeded at the
    // start of the test must now fail.
    const CliRun wrong =
        runCli({"report", "--out", _out.path(), "--report", json, "--criteria", criteria, motor});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.errors.find("insulation.insulationClass: unknown value \"Z\""),
              std::string::npos)
        << wrong.errors;
}

// The demo's instruments: the first ten samples of their megohmmeter and microohmmeter logs read
// the same in the report as in `show`, times and values.
TEST_F(CliReport, TheDemosLogsReadTheSameInTheReportAsInShow) {
    for (const auto model : {DeviceModelVersionEnum::megohmmeterTalon10,
                             DeviceModelVersionEnum::microohmmeterMarlo10}) {
        const std::string name(enumName(model));
        SCOPED_TRACE(name);
        const fs::path drive = fs::path(_in.path().toStdString()) / name;
        // The serial number, the seed and the start time are fixed here, so both commands are
        // tried on the same simulated log at each run of the test.
        SimulatedDrive demo;
        demo.model = model;
        demo.serialNumber = "ZLDEMO0001";
        demo.seed = 7;
        demo.start = 1'700'000'000;
        demo.count = 1;
        ASSERT_EQ(writeSimulatedLogs(drive, demo), 1);
        const QString demoLog = QString::fromStdString((drive / "1.LOG").string());

        const CliRun show = runCli({"show", "--json", demoLog});
        ASSERT_EQ(show.exitCode, 0) << show.errors;
        const Json rows = show.json()["table"]["rows"];
        // The loop below indexes the first ten rows, so a shorter table has to stop the test here.
        ASSERT_GE(rows.size(), 10u);

        const QString json = reportFile(R"({"name": "Demo )" + name + R"("})");
        const CliRun report = runCli({"report", "--out", _out.path(), "--report", json, demoLog},
                                     /*withoutDisplay=*/true);
        ASSERT_EQ(report.exitCode, 0) << report.errors;
        const std::vector<testing::PdfRow> printed =
            testing::readPdfText(QString::fromStdString(report.out).trimmed()).rows();
        std::size_t at = 0;
        for (std::size_t k = 0; k < 10; ++k) {
            // A cell with spaces comes back from the PDF as several words. Both sides are
            // therefore compared as the text of the whole row run together.
            const QString wanted = testing::joinedCells(rows[k].get<std::vector<std::string>>());
            // The search moves forward from the last match. Headers and other rows may stand
            // between the samples, but the samples must keep their order.
            while (at < printed.size() && printed[at].joined() != wanted)
                ++at;
            ASSERT_LT(at, printed.size()) << "sample " << k << " (" << wanted.toStdString()
                                          << ") is not in the report as show gives it";
            // Stepping past the match means that two equal samples need two printed rows; one row
            // cannot serve for both.
            ++at;
        }
    }
}

// A log named twice, as it is or by another path to it, is one test of the report.
TEST_F(CliReport, ALogNamedTwiceIsOneTest) {
    const QString first = megohmmeterLog("1.LOG", "ENSAIO 1");
    const QString second = megohmmeterLog("2.LOG", "ENSAIO 2");
    const QString again = _in.filePath("./sub/../1.LOG");
    // The folder has to exist, because the system resolves "sub/.." by going through it, and a
    // missing folder would make the path unreadable.
    QDir(_in.path()).mkdir("sub");
    const QString json = reportFile(R"({"name": "Duas vezes"})");
    // Four arguments name two files, so the report must have a second test and no third one.
    const CliRun run =
        runCli({"report", "--out", _out.path(), "--report", json, first, second, first, again},
               /*withoutDisplay=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const testing::PdfText pdf = testing::readPdfText(QString::fromStdString(run.out).trimmed());
    EXPECT_EQ(pdf.linesWith("Informações do ensaio 2").size(), 1u);
    EXPECT_TRUE(pdf.linesWith("Informações do ensaio 3").empty());
}

// A picture that cannot be used is left out with a note that names it and says why: one without
// a path, one with an empty path, one whose header claims 2³¹−1 pixels.
TEST_F(CliReport, PicturesLeftOutAreNamedOnStandardError) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    const QString huge = _in.filePath("huge.png");
    {
        // The inner block closes the stream, so the whole header is on disk before the program
        // reads it.
        std::ofstream out(huge.toStdString(), std::ios::binary);
        const char header[] =
            "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x7f\xff\xff\xff"
            "\x00\x00\x00\x01\x08\x02\x00\x00\x00\x2f\x54\xa4\x8a";
        // The header contains zero bytes, so its length comes from the array and not from a string
        // function that would stop at the first of them. The subtraction drops the terminator the
        // compiler adds to the literal.
        out.write(header, sizeof header - 1);
    }
    const QString photo = picture("foto.png");
    // Pictures are numbered from 1 by their place in this list: two without a usable path, then
    // the huge one, then the good photograph.
    const QString json = reportFile(R"({"name": "Fotos", "images": [{"comment": "sem"},
        {"path": ""}, {"path": ")" + huge.toStdString() +
                                    R"("}, {"path": ")" + photo.toStdString() + R"("}]})");
    const CliRun run = runCli({"report", "--out", _out.path(), "--report", json, megohmmeter},
                              /*withoutDisplay=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("picture 1 has no path and is left out"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("picture 2 has no path and is left out"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("picture 3 " + huge.toStdString()), std::string::npos) << run.errors;
    // The note is for pictures left out, so the good one must not be mentioned.
    EXPECT_EQ(run.errors.find("picture 4"), std::string::npos) << run.errors;
    const testing::PdfText pdf = testing::readPdfText(QString::fromStdString(run.out).trimmed());
    // The printed number is the place in the list too: the only picture drawn is still number 4,
    // matching the numbers in the notes.
    EXPECT_EQ(pdf.linesWith("Imagem 4").size(), 1u);
    EXPECT_TRUE(pdf.linesWith("Imagem 3").empty());
}

// A long report name is shortened between two characters to fit the folder: the report is
// written, and again under a numbered name, each name at most 255 bytes.
TEST_F(CliReport, LongNamesAreShortenedToFitTheFolder) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    std::string accented;
    // "Inspeção " is 9 characters but 11 bytes in UTF-8, as ç and ã take two each. A cut made by
    // counting bytes could therefore fall inside a letter.
    while (accented.size() < 500)
        accented += "Inspeção ";
    // The date and ".pdf" add 17 bytes and " (2)" adds 4. So 231 fits both times (248 and 252),
    // 238 fits exactly the first time (255) but not when numbered (259), and 300 has to be
    // shortened both times.
    const std::string names[] = {std::string(231, 'a'), std::string(238, 'b'),
                                 std::string(300, 'c'), accented};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const QString json =
            reportFile(R"({"name": ")" + name + R"(", "createdAt": "2024-03-05T14:07:09"})");
        // The second run is given the same report file. Its name is already taken by then, so it
        // must write beside the first PDF and not over it.
        for (const char* numbered : {"", " (2)"}) {
            const CliRun run = runCli({"report", "--out", _out.path(), "--report", json, megohmmeter});
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const std::string fileName =
                fs::path(QString::fromStdString(run.out).trimmed().toStdString()).filename();
            EXPECT_LE(fileName.size(), 255u);
            EXPECT_TRUE(fileName.ends_with(std::string("-050324140709") + numbered + ".pdf"))
                << fileName;
            const std::string kept = fileName.substr(0, fileName.find("-050324140709"));
            // What stands before the date has to be the beginning of the name asked for, with
            // nothing added to mark the cut.
            EXPECT_EQ(kept, name.substr(0, kept.size()));
            // Converting half a character to QString replaces it with another one, so the text
            // that comes back would differ.
            EXPECT_EQ(QString::fromStdString(kept).toStdString(), kept) << "whole characters";
        }
    }
    // Four names written twice. A report that replaced another would leave fewer than eight files.
    EXPECT_EQ(written().size(), 8u);
}

// The folder is known to take the PDF before anything is read or composed: a --out that is a
// file says so at once, before the pictures of a report with a name of a megabyte are looked at;
// a full disk says so too.
TEST_F(CliReport, AFolderThatCannotTakeThePdfSaysWhyInOneLine) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    const QString file = _in.filePath("not-a-folder");
    std::ofstream(file.toStdString()) << "x";
    const QString huge = reportFile(R"({"name": ")" + std::string(1000 * 1000, 'n') +
                                    R"(", "images": [{"path": "/absent.png"}]})");
    const CliRun run = runCli({"report", "--out", file, "--report", huge, megohmmeter});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The whole text is compared, so a note about the absent picture would also fail here; that is
    // how the test sees that the folder was checked first.
    EXPECT_EQ(run.errors, "zelmor-cli report: " + file.toStdString() + " is not a folder\n");

    FullDisk disk;
    const QString named = reportFile(R"({"name": "Obra"})");
    // The disk is filled after the inputs are written and just before the run, so the PDF is what
    // meets the lack of space.
    disk.fill();
    const CliRun full = runCli({"report", "--out", QString::fromStdString(disk.folder().string()),
                                "--report", named, megohmmeter});
    // The folder is listed before free() is called, so the list shows it as the run left it.
    const std::vector<fs::directory_entry> left = {fs::directory_iterator(disk.folder()), {}};
    disk.free();
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_TRUE(isOneLine(full.errors)) << full.errors;
    // The report has no createdAt, so the date in its file name is not known here. The message is
    // checked up to "Obra-" and again from ".pdf" on.
    EXPECT_EQ(full.errors.rfind("zelmor-cli report: cannot write " + disk.folder().string() +
                                    "/Obra-",
                                0),
              0u)
        << full.errors;
    // The reason must be the system's own text for the error the full disk gives, which the helper
    // supplies.
    EXPECT_TRUE(full.errors.ends_with(std::string(".pdf: ") + std::strerror(disk.error()) + "\n"))
        << full.errors;
    EXPECT_LE(left.size(), 1u) << "only the filler stays";
}

TEST_F(CliReport, ReportFieldsOfTheKindAreRead) {
    const QString ground = log("3.LOG", TestLogBuilder::groundMeter().name("MALHA"));
    const QString json = reportFile(R"({"name": "Terreno", "locationTested": "Lote 12"})");
    const CliRun run = runCli({"report", "--out", _out.path(), "--report", json, ground});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const testing::PdfText pdf = testing::readPdfText(QString::fromStdString(run.out).trimmed());
    // The place is printed in the general information grid, in the cell labelled with it.
    const auto labels = pdf.linesWith("Local avaliado");
    const auto values = pdf.linesWith("Lote 12");
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(values.size(), 1u);
    // The same bottom edge puts label and value on one line, and the next two checks keep the
    // value to the right of its label and inside the cell. The text printed elsewhere on the page
    // would not satisfy them.
    EXPECT_NEAR(values.front().yMax, labels.front().yMax, 1.0);
    EXPECT_GT(values.front().xMin, labels.front().xMax);
    EXPECT_LT(values.front().xMax, 40 + 257);  // the left cell
}

// Each failure: exit status 1, one line on standard error that says why, nothing on standard
// output and no file in the folder.
TEST_F(CliReport, FailuresExitWithOneAndAOneLineReason) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    const QString ttr = log("2.LOG", TestLogBuilder::ttr().name("TTR"));
    const QString named = reportFile(R"({"name": "Obra"})");
    const QString missingLog = _in.filePath("absent.LOG");
    // This folder is never created and would lie inside the output folder, so a program that made
    // it by itself would be caught by written().
    const QString missingFolder = _out.filePath("absent");
    struct Case {
        const char* what;
        std::string json;  // the --report file; empty: the one named "Obra"
        QStringList files;
        // Empty stands for the fixture's output folder.
        QString folder;
        // A part of the message that points at the cause, such as the key or the path, so that the
        // case cannot pass by failing for another reason.
        std::string reasonPart;
    };
    const std::vector<Case> cases = {
        {"different kinds", "", {megohmmeter, ttr}, {}, "different kinds"},
        {"an unreadable log", "", {megohmmeter, missingLog}, {}, missingLog.toStdString()},
        {"a report file that is not JSON", "{\"name\": ", {megohmmeter}, {}, "not JSON"},
        {"a key of the wrong type",
         R"({"name": "Obra", "operator": {"name": 7}})",
         {megohmmeter},
         {},
         "operator.name"},
        {"a switch of the wrong type",
         R"({"name": "Obra", "hasTableResult": "no"})",
         {megohmmeter},
         {},
         "hasTableResult"},
        {"a date that does not read",
         R"({"name": "Obra", "createdAt": "05/03/2024"})",
         {megohmmeter},
         {},
         "createdAt"},
        {"an empty name", R"({"name": ""})", {megohmmeter}, {}, "no name"},
        {"a creation year past 9999",
         R"({"name": "Obra", "createdAt": "+10000-01-01T00:00:00"})",
         {megohmmeter},
         {},
         "createdAt"},
        {"a creation year before 1",
         R"({"name": "Obra", "createdAt": "0000-12-31T00:00:00"})",
         {megohmmeter},
         {},
         "createdAt"},
        {"a name of spaces and dots",
         R"({"name": " . .  "})",
         {megohmmeter},
         {},
         "does not make a file name"},
        {"a missing folder", "", {megohmmeter}, missingFolder, missingFolder.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases whose fault is in the logs or the folder use the good report file, so the JSON
        // cannot be what stops them.
        const QString json = c.json.empty() ? named : reportFile(c.json);
        const QString folder = c.folder.isEmpty() ? _out.path() : c.folder;
        const CliRun run =
            runCli(QStringList{"report", "--out", folder, "--report", json} + c.files);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(isOneLine(run.errors)) << run.errors;
        EXPECT_EQ(run.errors.rfind("zelmor-cli report: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.reasonPart), std::string::npos) << run.errors;
        // Checked after each case, so a file left behind is reported under the case that wrote it.
        EXPECT_TRUE(written().empty());
    }
}

// The --report file comes from outside: a folder, a FIFO, a device, a file far larger than a
// report's fields or nested past what a report holds is refused at once with its reason, in one
// line, before anything is composed.
TEST_F(CliReport, ReportFilesAreReadAsOutsideFiles) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    // 60,000 arrays one inside another. The text is small enough to pass the size limit, so it is
    // the depth that has to be refused.
    const std::string deep = R"({"name": "Obra", "comment": )" + std::string(60'000, '[') +
                             std::string(60'000, ']') + "}";
    const QString fifo = _in.filePath("report.fifo");
    // Opening a FIFO for reading normally waits until somebody writes to it. The program has to
    // look at the type of the file first, or the run would hang.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString big = _in.filePath("big.json");
    // Valid JSON of twice the accepted size, so nothing but the size can be the reason.
    std::ofstream(big.toStdString())
        << R"({"name": "Obra", "comment": ")" << std::string(2 * 1024 * 1024, 'x') << R"("})";
    struct Case {
        const char* what;
        QString file;
        std::string reasonPart;
    };
    const std::vector<Case> cases = {
        {"nested 60,000 levels deep", reportFile(deep), "nested deeper than 16 levels"},
        {"a folder", _in.path(), "not a regular file"},
        {"a FIFO nobody writes to", fifo, "not a regular file"},
        {"a device without end", "/dev/zero", "not a regular file"},
        {"a file of 2 MiB", big, "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run =
            runCli({"report", "--out", _out.path(), "--report", c.file, megohmmeter});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(isOneLine(run.errors)) << run.errors.substr(0, 300);
        EXPECT_NE(run.errors.find(c.reasonPart), std::string::npos) << run.errors.substr(0, 300);
        // The message must not carry the file's content along: a refusal that quoted these inputs
        // could run to megabytes.
        EXPECT_LT(run.errors.size(), 400u);
        EXPECT_TRUE(written().empty());
    }
}

TEST_F(CliReport, UsageErrorsExitWithTwo) {
    const QString megohmmeter = megohmmeterLog("1.LOG", "MEG");
    // In turn: no --out, no log, --out without its value, --report without its value, and an
    // option that does not exist.
    const std::vector<QStringList> cases = {
        {"report", megohmmeter},
        {"report", "--out", _out.path()},
        {"report", "--out"},
        {"report", "--out", _out.path(), "--report"},
        {"report", "--out", _out.path(), "--title", "x", megohmmeter},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.errors.empty());
    }
    EXPECT_TRUE(written().empty());
}

// The tests table lists each test's overall verdict in a last column "Parecer", beside the
// test's own values; without verdicts the table keeps its eight columns.
TEST_F(CliReport, TestsTableEndsWithEachTestsVerdictWhenTheReportHasVerdicts) {
    const QString failing = log("1.LOG", TestLogBuilder::megohmmeter()
                                             .name("MOTOR 1")
                                             .infoF32(30, 1.6f)
                                             .infoF32(34, 1.3f)
                                             .megohmmeterEntry(4e6f, 1e-6f, 1000.0f, 50)
                                             .megohmmeterEntry(6e6f, 1e-6f, 1000.0f, 70));
    // A second test with another name gives the table another row, from which the failing one has
    // to be told apart.
    const QString other = megohmmeterLog("2.LOG", "MOTOR 2");
    const QString criteria = _in.filePath("criteria.json");
    std::ofstream(criteria.toStdString()) << R"({"insulation": {"insulationClass": "F"}})";
    const std::vector<std::string> titles = {"Nome do teste", "Data", "Duração", "R", "V", "I",
                                             "DAI",           "P.I"};
    // The table's header row, read back.
    const auto headerOf = [](const testing::PdfText& pdf) -> std::optional<testing::PdfRow> {
        // The first row that starts with the first title is taken. Rows are read without the
        // spaces between words, hence the title written as one word.
        for (const testing::PdfRow& row : pdf.rows()) {
            if (row.joined().startsWith("Nomedoteste")) {
                return row;
            }
        }
        return std::nullopt;
    };

    const QString json = reportFile(R"({"name": "Motores", "hasTableResult": false})");
    const CliRun run = runCli(
        {"report", "--out", _out.path(), "--report", json, "--criteria", criteria, failing, other});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const QString path = QString::fromStdString(run.out).trimmed();
    const testing::PdfText pdf = testing::readPdfText(path);
    const auto header = headerOf(pdf);
    ASSERT_TRUE(header.has_value());
    std::vector<std::string> withVerdict = titles;
    withVerdict.push_back("Parecer");
    // The full row is compared, so the new column must come last and the other eight must keep
    // their titles and order.
    EXPECT_EQ(header->joined().toStdString(), testing::joinedCells(withVerdict).toStdString());
    // The last title is a single word, so the last word of the row gives the place of the whole
    // column.
    const testing::PdfWord title = header->words.back();
    EXPECT_EQ(title.page, 1);
    // The column stays inside the page, its title on one line.
    EXPECT_LT(title.xMax, std::stod(testing::readPdfInfo(path).at("Page size").substr(0, 6)));
    // MOTOR 1's index of polarization 1,60 fails class F: its row ends with its verdict, under
    // the column's title.
    bool found = false;
    for (const testing::PdfRow& row : pdf.rows()) {
        // The name and the index may be printed in other parts of the report as well. The page,
        // the place below the header and the value 1,60 together narrow the search to the table's
        // row.
        if (row.words.front().text == "MOTOR" && row.words.front().page == title.page &&
            row.words.front().yMin > title.yMax && row.joined().contains("1,60")) {
            found = true;
            EXPECT_EQ(row.words.back().text.toStdString(), "Reprovado")
                << row.joined().toStdString();
            // The verdict may be aligned differently from its title, so the left edges just have
            // to be near each other.
            EXPECT_LT(std::abs(row.words.back().xMin - title.xMin), 40.0);
        }
    }
    // Without this the test would pass when no row matched, since the checks in the loop would not
    // run.
    EXPECT_TRUE(found);

    const QString without =
        reportFile(R"({"name": "Sem parecer", "hasTableResult": false, "hasVerdict": false})");
    const CliRun plain =
        runCli({"report", "--out", _out.path(), "--report", without, failing, other});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    const auto plainHeader =
        headerOf(testing::readPdfText(QString::fromStdString(plain.out).trimmed()));
    ASSERT_TRUE(plainHeader.has_value());
    EXPECT_EQ(plainHeader->joined().toStdString(), testing::joinedCells(titles).toStdString());
}

// "hasAssetHistory": each asset of the report gets its tests over the years from the program's
// tests folder (ZELMOR_DOCUMENTS_DIR), with the report's own test as the latest: a table row per
// test in date order, the change that calls for a look marked, and a trend chart per figure.
TEST_F(CliReport, AssetHistoryPrintsTheAssetsLocalTestsAndTheirTrendCharts) {
    // Builds one yearly visit. The reading at 60 s is ohms itself, so the one-minute resistance
    // needs no interpolation, and the first reading is half of it.
    const auto run = [](float ohms, float pi, int year, const std::string& name) {
        // Noon on the first of June stays in the same year in every time zone, and the year is
        // what the rows are found by.
        const std::int64_t at =
            QDateTime(QDate(year, 6, 1), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
        return TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
            .name(name)
            .serialNumber("TL15-0042")
            .index(std::uint32_t(year))
            .createdAt(at)
            .infoF32(30, pi)
            .megohmmeterEntry(ohms / 2, 0.0001f, 1000.0f, 0)
            .megohmmeterEntry(ohms, 0.0001f, 1000.0f, 60)
            .megohmmeterEntry(ohms, 0.0001f, 1000.0f, 120);
    };
    QTemporaryDir documents;
    // The program looks for its tests under Zelmor/Tests in the documents folder, with one folder
    // per serial number.
    const fs::path tests = fs::path(documents.path().toStdString()) / "Zelmor" / "Tests";
    // The same motor under its name as typed on three visits, and another asset beside it.
    run(2e9f, 3.0f, 2021, "MOTOR 3").writeTo(tests / "TL15-0042" / "2021.LOG");
    run(1.8e9f, 2.8f, 2022, "Motor 3 ").writeTo(tests / "TL15-0042" / "2022.LOG");
    // Less than half the year before, and the index below class B's 2.0: two alerts.
    run(0.7e9f, 1.5f, 2023, "motor 3").writeTo(tests / "TL15-0042" / "2023.LOG");
    // This log lies in the same serial number's folder as the motor's, so it is the name that must
    // keep it out of the motor's history.
    run(5e9f, 4.0f, 2020, "BOMBA 1").writeTo(tests / "TL15-0042" / "2020.LOG");
    // The report's test, not yet downloaded.
    const QString today = log("2024.LOG", run(0.65e9f, 1.4f, 2024, "MOTOR 3"));

    // Set in the test's own process, so that the programs it starts inherit it.
    qputenv("ZELMOR_DOCUMENTS_DIR", documents.path().toUtf8());
    const CliRun with = runCli({"report", "--out", _out.path(), "--report",
                                reportFile(R"({"name": "Com historico", "hasAssetHistory": true})"),
                                today});
    const CliRun without =
        runCli({"report", "--out", _out.path(), "--report",
                reportFile(R"({"name": "Sem historico"})"), today});
    // Cleared before the first ASSERT: a failed one leaves the function at once, and the tests
    // that follow in this process would go on with a folder that no longer exists.
    qunsetenv("ZELMOR_DOCUMENTS_DIR");
    ASSERT_EQ(with.exitCode, 0) << with.errors;
    ASSERT_EQ(without.exitCode, 0) << without.errors;
    const QString withPath = QString::fromStdString(with.out).trimmed();
    const testing::PdfText pdf = testing::readPdfText(withPath);
    // The second report had the same log and the same documents folder, so the history is missing
    // because it was not asked for.
    EXPECT_TRUE(testing::readPdfText(QString::fromStdString(without.out).trimmed())
                    .linesWith("Histórico do ativo")
                    .empty());

    const auto titles = pdf.linesWith("Histórico do ativo");
    ASSERT_EQ(titles.size(), 1u);
    const testing::PdfLine& title = titles.front();
    const auto below = [&](const testing::PdfWord& word) {
        return word.page > title.page || (word.page == title.page && word.yMin > title.yMax);
    };
    // The asset's name and the dates can also stand in the earlier chapters, so just the rows
    // below the heading are searched.
    std::vector<testing::PdfRow> history;
    for (const testing::PdfRow& row : pdf.rows()) {
        if (!row.words.empty() && below(row.words.front()))
            history.push_back(row);
    }
    // Gives the index of the first row that contains the text, which must be written without
    // spaces, or nothing when there is none.
    const auto rowWith = [&](const QString& text) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < history.size(); ++i) {
            if (history[i].joined().contains(text))
                return i;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(rowWith("AtivoMOTOR3"));
    EXPECT_TRUE(rowWith("Ensaios4Alertas2")) << "three local visits and the report's own";
    ASSERT_TRUE(rowWith("DataIR1min40°CVariaçãoIPVariaçãoParecerCalibração"));
    // Oldest first, the other asset nowhere.
    std::vector<std::size_t> order;
    // The slash ties the match to the year at the end of a printed date. The indexes are kept in
    // the order of the years, so order[0] is the row of 2021 and order[3] that of 2024.
    for (const char* year : {"/2021", "/2022", "/2023", "/2024"}) {
        const auto at = rowWith(year);
        ASSERT_TRUE(at) << year;
        order.push_back(*at);
    }
    // Growing row numbers mean that the years go down the page from the oldest to the newest.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(rowWith("/2020"));
    // The first visit has nothing before it to be compared with, and its index of 3.0 is well
    // above the limit.
    EXPECT_FALSE(history[order[0]].joined().contains("alerta"));
    // The resistance went from 1.8 to 0.7 GΩ, about 39 % of the year before, and the index from
    // 2.8 to 1.5: one mark for each figure.
    EXPECT_EQ(history[order[2]].joined().count("(alerta)"), 2) << history[order[2]].joined().toStdString();
    // The index of 1.4 is still too low, but it was so the year before, and the resistance lost
    // just about 7 %. The mark is for the change and not for the state, which keeps the total at
    // two.
    EXPECT_FALSE(history[order[3]].joined().contains("alerta"));
    // No temperature was recorded: the one-minute readings are marked and the mark explained.
    EXPECT_FALSE(pdf.linesWith("Sem correção de temperatura").empty());

    // One trend chart per figure (the one-minute resistance and the index) beside the charts
    // both reports have, each with its title.
    const auto withImages = testing::readPdfImages(withPath);
    const auto withoutImages =
        testing::readPdfImages(QString::fromStdString(without.out).trimmed());
    // The count is taken against the report without history, so the test does not depend on how
    // many charts a log gets by itself.
    EXPECT_EQ(withImages.size(), withoutImages.size() + 2);
    // The space before the degree sign may be a plain one or a narrow no-break one in the text
    // read back. Either is accepted, but the title must occur once in total.
    EXPECT_EQ(pdf.linesWith("IR1min a 40 °C x Data").size() +
                  pdf.linesWith(QString::fromUtf8("IR1min a 40\u202F°C x Data")).size(),
              1u);
    EXPECT_EQ(pdf.linesWith("Índice de polarização (IP) x Data").size(), 1u);
}

}  // namespace
}  // namespace zelmor
