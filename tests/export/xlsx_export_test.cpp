// The export of the open tests of each instrument kind, from logs made by the builder to the
// workbook on disk, read back with openpyxl. The screens are in Portuguese here (pt_BR), which
// the workbook must not follow.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/test_megohmmeter_model.h"
#include "export/xlsx_dump.h"
#include "kovu_exception/kovu_errors.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using Log = TestLogBuilder;
using xlsxdump::folderEntries;
using xlsxdump::number;
using xlsxdump::readOnlySheet;
using xlsxdump::Row;
using xlsxdump::text;

// U+202F is the narrow no-break space. In a ratio it stands before the ordinary space of " : 1",
// so both characters must be in the cell for the texts to match.
const std::string N = "\u202F";  // between a number and its unit or the ratio's " : 1"

// Goes through the log's bytes rather than filling a model, so a test that uses it covers the
// reader's unit scaling together with the export.
TestPtr load(const TestLogBuilder& log) {
    return TestFileAdapter::loadFromBytes(log.build());
}

// Wall-clock seconds of a log timestamp.
std::int64_t logTime(int year, int month, int day, int hour, int minute, int second) {
    // Taking the figures as UTC keeps the result independent of the time zone of the machine that
    // runs the tests.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)
        .toSecsSinceEpoch();
}

// googletest makes a new fixture for each test, so each one starts with an empty temporary folder
// of its own. The checks that a folder holds nothing, or just one file, rely on that.
class XlsxExportTest : public ::testing::Test {
protected:
    void SetUp() override { FormattingLocale::setCurrent("pt_BR"); }
    // The current locale lives outside the fixture, so without this pt_BR would carry over into
    // tests that run later in the same process.
    void TearDown() override { FormattingLocale::setCurrent("en_US"); }

    fs::path folder() const { return _dir.path().toStdString(); }

    // Exports and reads back the tests' sheet, checking the rows run from row 1 without gaps;
    // the verdicts' sheet follows it and is kept in verdictRows.
    std::vector<Row> exportRows(const std::vector<TestPtr>& tests,
                                const JudgementCriteria& criteria = {}) {
        // The time is fixed, so a test that exports twice writes to the same path both times.
        const fs::path path = TestFileAdapter::exportToXls(folder(), tests, _now, criteria);
        const std::vector<xlsxdump::Sheet> sheets = xlsxdump::readWorkbook(path);
        if (sheets.size() != 2) {
            ADD_FAILURE() << path << " holds " << sheets.size() << " sheets, not two";
            return {};
        }
        EXPECT_EQ(sheets[0].name, "Sheet1");
        EXPECT_EQ(sheets[1].name, "Parecer");
        for (const xlsxdump::Sheet& sheet : sheets) {
            // The reader leaves out rows without a value, so a blank row in the sheet shows up
            // here and nowhere else: numbers 1, 2, 4 fail at i = 2, where 3 is expected.
            for (std::size_t i = 0; i < sheet.rowNumbers.size(); ++i) {
                EXPECT_EQ(sheet.rowNumbers[i], i + 1) << "rows must follow each other";
            }
        }
        verdictRows = sheets[1].rows;
        return sheets[0].rows;
    }

    // Filled by exportRows() as a side effect, so read it after that call. It stays as it was when
    // the workbook does not have two sheets.
    std::vector<Row> verdictRows;

    const QDateTime _now{QDate(2026, 12, 14), QTime(8, 5, 9)};
    QTemporaryDir _dir;
};

// Compares cell by cell in order, header included. A failed size check leaves this function before
// actual is indexed past its end, but it does not end the test that called it.
void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "row " << i + 1;
    }
}

// The rows of all tests follow each other under one header, and the index starts again at 1 for
// each test. An entry gives ohms, amperes, volts and seconds, while the sheet shows kV, kΩ and mA:
// 1000 Ω, 0.00048828125 A and 500 V become 1, 0.48828125 and 0.5. The first test's currents are
// powers of two, which a float holds exactly, so the expected decimals can be written out. 3725
// seconds is 1 h 2 min 5 s, hence "01:02:05".
TEST_F(XlsxExportTest, MegohmmeterOneRowPerSampleWithTheTestsIndicesOnEach) {
    const TestPtr first = load(Log::megohmmeter()
                                   .name("ENSAIO 1")
                                   .testType(1)
                                   .infoF32(30, 1.5f)     // polarization index
                                   .infoF32(34, 1.25f)    // dielectric absorption
                                   .infoF32(38, 2.5f)     // capacitance
                                   .infoF32(42, 0.75f)    // dielectric discharge
                                   .infoF32(46, 1000.5f)  // RK20-O
                                   .infoF32(50, 2000.0f)  // RK20-S
                                   .infoF32(54, 3000.0f)  // RK40-O
                                   .infoF32(58, 4000.0f)  // RK40-S
                                   .megohmmeterEntry(1000.0f, 0.00048828125f, 500.0f, 0)
                                   .megohmmeterEntry(250000.0f, 0.0009765625f, 1000.0f, 5)
                                   .megohmmeterEntry(1234567.0f, 0.001953125f, 1500.0f, 3725));
    // A test without samples is accepted but adds no row: the sheet has the header, three rows of
    // the first test and two of the second, and "VAZIO" does not appear.
    const TestPtr withoutSamples = load(Log::megohmmeter().name("VAZIO"));
    // Just the polarization index is set here, and the indices left out are expected as 0, not as
    // empty cells. The times reach the top of an unsigned 16-bit count: 65534 s is 18 h (64800)
    // plus 12 min (720) plus 14 s, and 65535 s is one second more.
    const TestPtr second = load(Log::megohmmeter()
                                    .name("ENSAIO 2")
                                    .infoF32(30, 3.0f)
                                    .megohmmeterEntry(5.0e9f, 0.0f, 5000.0f, 65534)
                                    .megohmmeterEntry(0.0f, 0.25f, 0.0f, 65535));

    const auto rows = exportRows({first, withoutSamples, second});
    // The indices come in the order of the sheet's columns, not that of the log: the discharge
    // (0.75, at offset 42) stands before the capacitance (2.5, at offset 38).
    const auto firstRow = [](double index, const char* time, double kV, double kOhm, double mA) {
        return Row{text("ENSAIO 1"), number(index),  text(time),     number(kV),    number(kOhm),
                   number(mA),       number(1.5),    number(1.25),   number(0.75),  number(2.5),
                   number(1000.5),   number(2000.0), number(3000.0), number(4000.0)};
    };
    const auto secondRow = [](double index, const char* time, double kV, double kOhm, double mA) {
        return Row{text("ENSAIO 2"), number(index), text(time), number(kV), number(kOhm),
                   number(mA),       number(3.0),   number(0),  number(0),  number(0),
                   number(0),        number(0),     number(0),  number(0)};
    };
    expectRows(
        rows,
        {
            {text("Ensaio"), text("Index"), text("Tempo"), text("Tensão (kV)"),
             text("Resistência (kΩ)"), text("Corrente (mA)"), text("Índice de polarização (P.I)"),
             text("Índice de absorção dialética (D.A.I)"), text("Dieletric Discharge (D.D)"),
             text("Capacitância"), text("RK20-O"), text("RK20-S"), text("RK40-O"), text("RK40-S")},
            firstRow(1, "00:00:00", 0.5, 1.0, 0.48828125),
            firstRow(2, "00:00:05", 1.0, 250.0, 0.9765625),
            firstRow(3, "01:02:05", 1.5, 1234.567, 1.953125),
            secondRow(1, "18:12:14", 5.0, 5.0e6, 0.0),
            secondRow(2, "18:12:15", 0.0, 0.0, 250.0),
        });
}

// The sheet takes the scaled series the reader made; a record whose samples were given without
// them has none to take, and its export is refused rather than written with missing cells.
TEST_F(XlsxExportTest, MegohmmeterRecordsMustBeScaled) {
    // Filled by hand instead of through load(), whose records come out already scaled and would
    // not reach the refusal.
    auto unscaled = std::make_shared<TestMegohmmeterModel>();
    unscaled->name = "CRU";
    // After the first value come volts, amperes and ohms: 1000 V, 0.001 A and 1.0e6 Ω, which
    // scaling turns into the 1 kV, 1 mA and 1000 kΩ expected below.
    unscaled->data->push_back({1, 1000.0, 0.001, 1.0e6});
    EXPECT_THROW(TestFileAdapter::exportToXls(folder(), {unscaled}, _now), StateError);
    // Has to be checked before exportRows(), which puts a workbook into this same folder.
    EXPECT_TRUE(folderEntries(folder()).empty());

    unscaled->processScale();
    unscaled->processScale();  // scaling again replaces the series, it does not add to them
    const auto rows = exportRows({unscaled});
    // The header and the single sample. The assertion also stops the test before rows[1] is read
    // when that row is missing.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][3], number(1.0));     // kV
    EXPECT_EQ(rows[1][4], number(1000.0));  // kΩ
    EXPECT_EQ(rows[1][5], number(1.0));     // mA
}

TEST_F(XlsxExportTest, MicroohmmeterOneRowPerSampleInOhmsAndAmperes) {
    // The log holds micro-ohms and milliamperes. A 10 A run: the screens show mΩ, the sheet
    // keeps ohms.
    const TestPtr first = load(Log::microohmmeter()
                                   .name("BARRA 1")
                                   .testType(1)
                                   .infoU8(2, 4)
                                   .microohmmeterEntry(3, 123.4f, 10000.0f)
                                   .microohmmeterEntry(90061, 500000.0f, 9750.0f));
    // Large and small ends of the scaling: 12.5e6 µΩ is 12.5 Ω and 1 mA is 0.001 A, with a sample
    // at zero seconds.
    const TestPtr second =
        load(Log::microohmmeter().name("BARRA 2").microohmmeterEntry(0, 12.5e6f, 1.0f));

    expectRows(
        exportRows({first, second}),
        {
            {text("Ensaio"), text("Index"), text("Tempo"), text("Resistência (Ω)"),
             text("Corrente (A)")},
            {text("BARRA 1"), number(1), text("00:00:03"), number(123.4f * 1e-6), number(10)},
            {text("BARRA 1"), number(2), text("25:01:01"), number(0.5), number(9.75)},
            {text("BARRA 2"), number(1), text("00:00:00"), number(12.5), number(0.001)},
        });
}

// The floats from offset 128 on are the current in amperes, the ratios of phases A, B and C, then
// their deviations in percent. Current is a number cell, in mA, while ratios and deviations are
// formatted texts.
TEST_F(XlsxExportTest, TtrOneRowPerTestWithThePhasesASinglePhaseTransformerLacks) {
    // The log holds values for phases B and C as well (1.5 and 2.5, -0.5 and 3.0), yet the sheet
    // must show "- -" for them. It is the transformer type at offset 11 that decides, not whether
    // a value is present.
    const TestPtr singlePhase = load(Log::ttr()
                                         .name("TRAFO 1")
                                         .testType(0)
                                         .infoU8(1, 1)  // filter normal
                                         .infoU32(2, 13800)
                                         .infoU32(6, 220)
                                         .infoU8(10, 0)  // continuity and turns ratio
                                         .infoU8(11, 0)  // single phase
                                         .f32At(128, 0.0345f)
                                         .f32At(132, 62.7f)
                                         .f32At(136, 1.5f)
                                         .f32At(140, 2.5f)
                                         .f32At(144, 1.25f)
                                         .f32At(148, -0.5f)
                                         .f32At(152, 3.0f));
    // Ratios lose decimals as they grow: 0.5 gives "0.5000", 10.25 gives "10.250" and 1234.5 gives
    // "1,234.5". Deviations keep two decimals at any of these sizes, as in "1,234.50 %", and have
    // an ordinary space before the percent sign. The comma for thousands and the point for
    // decimals show en_US at work while the screens are in pt_BR.
    const TestPtr threePhase = load(Log::ttr()
                                        .name("TRAFO 2")
                                        .testType(1)
                                        .infoU8(1, 2)  // filter slow
                                        .infoU32(2, 500)
                                        .infoU32(6, 5)
                                        .infoU8(10, 1)  // turns ratio only
                                        .infoU8(11, 1)  // three phase
                                        .f32At(128, 2.0f)
                                        .f32At(132, 1234.5f)
                                        .f32At(136, 0.5f)
                                        .f32At(140, 10.25f)
                                        .f32At(144, 1.25f)
                                        .f32At(148, -0.5f)
                                        .f32At(152, 1234.5f));

    expectRows(
        exportRows({singlePhase, threePhase}),
        {
            {text("Ensaio"), text("Modo de teste"), text("Filtro"), text("Transformador"),
             text("Dados da placa"), text("Corrente (mA)"), text("Relação de espiras A"),
             text("Relação de espiras B"), text("Relação de espiras C"),
             text("Desvio percentual A"), text("Desvio percentual B"), text("Desvio percentual C")},
            {text("TRAFO 1"), text("Continuidade e relação de espiras"), text("Normal"),
             text("Monofásico"), text("13800V | 220V"), number(0.0345f * 1000.0),
             text("62.700" + N + " : 1"), text("- -"), text("- -"), text("1.25 %"), text("- -"),
             text("- -")},
            {text("TRAFO 2"), text("Relação de espiras"), text("Lento"), text("Trifásico"),
             text("500V | 5V"), number(2000), text("1,234.5" + N + " : 1"),
             text("0.5000" + N + " : 1"), text("10.250" + N + " : 1"), text("1.25 %"),
             text("-0.50 %"), text("1,234.50 %")},
        });
}

// Dates are written month first and without padding, so 5 March 2024 is "3/5/2024", while the time
// keeps its two digits, as in "09:00:00".
TEST_F(XlsxExportTest, GroundMeterOneRowPerTestWithDateAndResultInEnglishConventions) {
    // Offsets 128 to 144 hold the ohms measured at the five frequencies, shown in kΩ: 12.5 becomes
    // 0.0125 and 125 becomes 0.125. A resistance test takes its result from offset 148 (2500 Ω,
    // "2.5000" kΩ); the 99 at offset 152 must not appear.
    const TestPtr resistance = load(Log::groundMeter()
                                        .name("MALHA 1")
                                        .createdAt(logTime(2026, 12, 14, 14, 5, 9))
                                        .testType(1)
                                        .infoU8(1, 1)  // 570 Hz
                                        .infoU8(2, 25)
                                        .f32At(128, 12.5f)
                                        .f32At(132, 2500.0f)
                                        .f32At(136, 0.0f)
                                        .f32At(140, 125.0f)
                                        .f32At(144, 1.0f)
                                        .f32At(148, 2500.0f)
                                        .f32At(152, 99.0f));
    // A resistivity test takes its result from offset 152 instead, in kΩ·m: 1234567 gives
    // "1,234.5670", and the 7 at offset 148 must not appear. Distance and frequency values that
    // were not set are expected as 0.
    const TestPtr resistivity = load(Log::groundMeter()
                                         .name("SOLO 1")
                                         .createdAt(logTime(2024, 3, 5, 9, 0, 0))
                                         .testType(2)
                                         .infoU8(1, 5)  // scan
                                         .f32At(148, 7.0f)
                                         .f32At(152, 1234567.0f));

    expectRows(
        exportRows({resistance, resistivity}),
        {
            {text("Ensaio"), text("Hora e data"), text("Medição"), text("Rmédia (kΩ)"),
             text("Distância (m)"), text("Frequência (hz)"), text("270hz (kΩ)"), text("570hz (kΩ)"),
             text("870hz (kΩ)"), text("1170hz (kΩ)"), text("1470hz (kΩ)")},
            {text("MALHA 1"), text("14:05:09 - 12/14/2026"), text("Ensaio Resistência"),
             text("2.5000" + N + "kΩ"), number(25), text("570 Hz"), number(0.0125), number(2.5),
             number(0), number(0.125), number(0.001)},
            {text("SOLO 1"), text("09:00:00 - 3/5/2024"), text("Ensaio Resistividade"),
             text("1,234.5670" + N + "kΩ·m"), number(0), text("Scan"), number(0), number(0),
             number(0), number(0), number(0)},
        });
}

// "Parecer": a row per check of every test, value and limit as numbers (ohms, percent, ratio),
// empty where there is none; the criteria given are the ones judged by.
TEST_F(XlsxExportTest, VerdictSheetHasARowPerCheckOfEveryTest) {
    // No sample falls on 60 s, so the one-minute resistance is interpolated: halfway between 50 s
    // and 70 s lies 5e6 Ω, halfway between 4e6 and 6e6. That equals the limit, as the index of 1.5
    // does, and both pass, so limits are inclusive. The absorption of 1.1 is below 1.25 and gives
    // "Atenção", which becomes the verdict of the whole test and is repeated on all its rows.
    const TestPtr motor = load(Log::megohmmeter()
                                   .name("MOTOR 1")
                                   .infoF32(30, 1.5f)
                                   .infoF32(34, 1.1f)
                                   .megohmmeterEntry(4e6f, 1e-6f, 1000.0f, 50)
                                   .megohmmeterEntry(6e6f, 1e-6f, 1000.0f, 70));
    // The last sample comes at 59 s, one second short of a minute, so there is no one-minute value
    // to judge. With the two indices unset and no next calibration date either, every check is
    // "Não aplicável". The limits are still written, next to an empty value.
    const TestPtr shortRun = load(Log::megohmmeter()
                                      .name("MOTOR 2")
                                      .nextCalibrationAt(0)
                                      .megohmmeterEntry(4e6f, 1e-6f, 1000.0f, 59));
    JudgementCriteria classA;
    classA.insulation.insulationClass = InsulationClassEnum::A;
    // The returned rows are not needed here; the call is made for the verdictRows it fills.
    exportRows({motor, shortRun}, classA);

    const Row header = {text("Ensaio"), text("Parecer do ensaio"), text("Regra"),
                        text("Verificação"), text("Valor"), text("Limite"), text("Unidade"),
                        text("Parecer"), text("Base")};
    // The header plus four checks for each of the two tests. It must hold before the rows are
    // indexed below.
    ASSERT_EQ(verdictRows.size(), 9u);
    EXPECT_EQ(verdictRows[0], header);
    // Everything but the basis, whose words are checked with the rules.
    const auto withoutBasis = [](Row row) {
        // A row read back ends at its last value, so the basis is there to drop just when the row
        // has all nine cells.
        if (row.size() == 9) row.pop_back();
        return row;
    };
    // The empty cells hold the place of a missing value, limit or unit, so that the verdict after
    // them stays in its column. The absorption is expected as 1.1f because the log stores a float,
    // and the double 1.1 would not compare equal.
    const std::vector<Row> expected = {
        {text("MOTOR 1"), text("Atenção"), text("ir1min"),
         text("Resistência de isolamento a 1 min"), number(5e6), number(5e6), text("Ω"),
         text("Aprovado")},
        {text("MOTOR 1"), text("Atenção"), text("pi"), text("Índice de polarização (IP)"),
         number(1.5), number(1.5), xlsxdump::empty(), text("Aprovado")},
        {text("MOTOR 1"), text("Atenção"), text("dar"), text("Absorção dielétrica (DAR)"),
         number(1.1f), number(1.25), xlsxdump::empty(), text("Atenção")},
        {text("MOTOR 1"), text("Atenção"), text("calibration"), text("Calibração do instrumento"),
         xlsxdump::empty(), xlsxdump::empty(), xlsxdump::empty(), text("Aprovado")},
        {text("MOTOR 2"), text("Não aplicável"), text("ir1min"),
         text("Resistência de isolamento a 1 min"), xlsxdump::empty(), number(5e6), text("Ω"),
         text("Não aplicável")},
        {text("MOTOR 2"), text("Não aplicável"), text("pi"), text("Índice de polarização (IP)"),
         xlsxdump::empty(), number(1.5), xlsxdump::empty(), text("Não aplicável")},
        {text("MOTOR 2"), text("Não aplicável"), text("dar"), text("Absorção dielétrica (DAR)"),
         xlsxdump::empty(), number(1.25), xlsxdump::empty(), text("Não aplicável")},
        {text("MOTOR 2"), text("Não aplicável"), text("calibration"),
         text("Calibração do instrumento"), xlsxdump::empty(), xlsxdump::empty(),
         xlsxdump::empty(), text("Não aplicável")},
    };
    // Row 0 is the header, so the expected rows start at index 1; the label counts from 1 as the
    // sheet does, which makes it i + 2.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(withoutBasis(verdictRows[i + 1]), expected[i]) << "row " << i + 2;
    }
    // Row 2 is the polarization check of "MOTOR 1" and cell 8 its basis, which names the class set
    // in the criteria.
    EXPECT_EQ(verdictRows[2].at(8), text("IEEE 43-2013, classe A: IP ≥ 1.5"))
        << "numbers in en_US, like the rest of the workbook";
}

// The log holds milliohms and amperes, so 1500, 3000 and 4500 become 1.5, 3.0 and 4.5 Ω. Names and
// values differ from test to test, so rows in another order would fail.
TEST_F(XlsxExportTest, MilliohmmeterOneRowPerTestInListOrder) {
    std::vector<TestPtr> tests;
    for (int i = 0; i < 3; ++i) {
        tests.push_back(load(Log::milliohmmeter()
                                 .name("BOBINA " + std::to_string(i))
                                 .f32At(128, 1500.0f * static_cast<float>(i + 1))
                                 .f32At(132, 0.5f)));
    }
    expectRows(exportRows(tests),
               {
                   {text("Ensaio"), text("Resistência (Ω)"), text("Corrente (A)")},
                   {text("BOBINA 0"), number(1.5), number(0.5)},
                   {text("BOBINA 1"), number(3.0), number(0.5)},
                   {text("BOBINA 2"), number(4.5), number(0.5)},
               });
}

// The export writes in en_US on its own thread's account: the screens keep their language.
TEST_F(XlsxExportTest, TheUsersLocaleIsLeftAsItWas) {
    const TestPtr ttr = load(Log::ttr().f32At(144, 1.25f));
    const auto rows = exportRows({ttr});
    // Cell 9 is the deviation of phase A, which pt_BR would write with a decimal comma. This shows
    // that the export did use another locale, without which the check of the current one below
    // would prove little.
    EXPECT_EQ(rows.at(1).at(9), text("1.25 %"));
    EXPECT_EQ(FormattingLocale::current(), "pt_BR");
}

TEST_F(XlsxExportTest, TheFileIsNamedAfterTheTimeAndASecondExportInTheSameSecondReplacesIt) {
    const fs::path first = TestFileAdapter::exportToXls(
        folder(), {load(Log::megohmmeter().megohmmeterEntry(1.0f, 1.0f, 1.0f, 1))}, _now);
    // Day, month, two-digit year, hour, minute and second, two digits each: 14 12 26 08 05 09.
    EXPECT_EQ(first, folder() / "export_141226080509.xlsx");

    // A test of another kind and name but with the same time, so the content tells which export
    // the file holds.
    const fs::path second =
        TestFileAdapter::exportToXls(folder(), {load(Log::milliohmmeter().name("SEGUNDO"))}, _now);
    EXPECT_EQ(second, first);
    // The full list of entries also shows that no temporary file was left beside the workbook.
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"export_141226080509.xlsx"});
    const auto sheets = xlsxdump::readWorkbook(second);
    ASSERT_EQ(sheets.size(), 2u);
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], text("SEGUNDO"));

    // A day and month below ten check the padding: 2 January 2027 at 23:59:00 gives 020127235900.
    const QDateTime later(QDate(2027, 1, 2), QTime(23, 59, 0));
    EXPECT_EQ(TestFileAdapter::exportToXls(folder(), {load(Log::ttr())}, later),
              folder() / "export_020127235900.xlsx");
}

// Refused exports write nothing: no workbook, no partial file.
TEST_F(XlsxExportTest, RefusedExportsLeaveTheFolderEmpty) {
    const TestPtr megohmmeter = load(Log::megohmmeter().name("MEG"));
    const TestPtr ttr = load(Log::ttr().name("TTR"));
    // One refused call, with a part of the message its error must contain.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string messagePart;
    };
    // Messages count tests from 1, so the null at index 1 is "test 2". With mixed kinds the
    // message names the first test and the first one that differs from it, here the third. A
    // default QDateTime is null, and the last case passes an empty path as the folder.
    const std::vector<Case> cases = {
        {"no tests", [&] { TestFileAdapter::exportToXls(folder(), {}, _now); }, "no tests"},
        {"a missing test",
         [&] {
             TestFileAdapter::exportToXls(folder(), {megohmmeter, nullptr}, _now);
         },
         "test 2"},
        {"two kinds",
         [&] {
             TestFileAdapter::exportToXls(folder(), {megohmmeter, megohmmeter, ttr}, _now);
         },
         "test 1 (MEG) is a megohmmeter test, test 3 (TTR) a ttr test"},
        {"no time", [&] { TestFileAdapter::exportToXls(folder(), {ttr}, QDateTime()); }, "time"},
        {"no folder", [&] { TestFileAdapter::exportToXls({}, {ttr}, _now); }, "folder"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Records the failure and goes on, so one export that should have been refused does
            // not hide the cases after it. An exception of another type is not caught here and
            // ends the test.
            ADD_FAILURE() << c.what << ": exported";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
    // Checked once after all cases, since a file left by any of the exports into this folder would
    // still be there.
    EXPECT_TRUE(folderEntries(folder()).empty());
}

TEST_F(XlsxExportTest, AMissingFolderIsAFileSystemError) {
    // Loaded before the try block, so an error from the reader cannot pass for the one expected
    // from the export.
    const std::vector<TestPtr> tests = {load(Log::milliohmmeter())};
    const fs::path missing = folder() / "removed";
    try {
        TestFileAdapter::exportToXls(missing, tests, _now);
        ADD_FAILURE() << "exported into a missing folder";
    } catch (const FileSystemError& error) {
        // The message has to name the folder that is missing.
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos)
            << error.what();
    }
    // The export must not create the missing folder itself: "removed" would be listed here.
    EXPECT_TRUE(folderEntries(folder()).empty());
}

TEST_F(XlsxExportTest, AFolderWithoutWritePermissionIsAFileSystemError) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    const std::vector<TestPtr> tests = {load(Log::milliohmmeter())};
    // Mode 0555 still lets the folder be listed and entered, but no file can be created in it. If
    // the mode cannot be set, the test stops here, as the export would then succeed.
    ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
    EXPECT_THROW(TestFileAdapter::exportToXls(folder(), tests, _now), FileSystemError);
    // EXPECT_THROW does not leave the test when it fails, so the mode is put back either way, and
    // the temporary folder can be emptied and removed at the end.
    chmod(folder().c_str(), 0755);
    EXPECT_TRUE(folderEntries(folder()).empty());
}

}  // namespace
}  // namespace zelmor
