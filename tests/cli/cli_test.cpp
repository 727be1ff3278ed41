// Runs the real zelmor-cli binary on logs made by the builder and reads what it prints, as a
// script or a technician would.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "domain/enums/enum_table.h"
#include "support/test_log_builder.h"
#include "zelmor_identity.h"

namespace zelmor {
namespace {

// Checks what a caller of the command can observe: the exit status (0 for success, 1 for a file or
// output that failed, 2 for wrong usage), the stream a message goes to, and the printed JSON and
// text. A test writes its logs into the fixture's temporary directory and passes their paths to
// runCli, which waits for the process to end and returns both streams. CliRun then splits the
// output into lines and parses them as JSON, while labels and valueOf take apart the [label,
// value] pairs of the show views. Logs must exist before the run that reads them, and tests that
// index several lines assert the count first, because json(line) throws past the end.
const std::string N = "\u202F";
// Expected texts are compared exactly, so look-alike characters matter. This is the Greek capital
// omega, not the separate ohm sign U+2126, and N is the narrow no-break space, which does not
// equal an ordinary space.
const std::string kOhm = "\u03A9";

class Cli : public ::testing::Test {
protected:
    // Returns the full path, ready to be a command argument. Logs that one test needs side by side
    // must have different names, since the name alone decides the path.
    QString write(const std::string& name, const TestLogBuilder& log) {
        const QString path = _dir.filePath(QString::fromStdString(name));
        log.writeTo(path.toStdString());
        return path;
    }

    // The entry arguments are resistance in ohms, current in amperes, voltage in volts and time in
    // seconds, as the expected rows show: the second entry appears as 250 kΩ, 0.4 mA, 1 kV and
    // 00:00:05. Several tests depend on these exact numbers, so a change here must be carried into
    // their expectations. The file is 1.LOG on each call.
    QString megohmmeterLog() {
        return write("1.LOG", TestLogBuilder::megohmmeter()
                                  .testType(1)
                                  .infoU16(22, 600)   // duration; its low byte is ratio B
                                  .infoF32(30, 1.6f)  // polarization index
                                  .megohmmeterEntry(1000.0f, 0.001f, 500.0f, 0)
                                  .megohmmeterEntry(250000.0f, 0.0004f, 1000.0f, 5)
                                  .megohmmeterEntry(1234567.0f, 0.0002f, 1000.0f, 10));
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
    // is removed with its contents when the fixture is destroyed. The help and version tests rely
    // on that empty start when they check that no file was created.
    QTemporaryDir _dir;
};

// Keeps the order and any duplicates, so comparing the result with a list checks which rows are
// present and their order at once.
std::vector<std::string> labels(const Json& pairs) {
    std::vector<std::string> result;
    for (const auto& pair : pairs) {
        result.push_back(pair.at(0).get<std::string>());
    }
    return result;
}

// Returns the value of the first matching label. A missing label is recorded with ADD_FAILURE,
// because GoogleTest's fatal macros cannot be used in a function that returns a value. The empty
// string returned then lets the rest of the test go on.
std::string valueOf(const Json& pairs, const std::string& label) {
    for (const auto& pair : pairs) {
        if (pair.at(0) == label) {
            return pair.at(1).get<std::string>();
        }
    }
    ADD_FAILURE() << "no row " << label;
    return {};
}

// One readable log among three is not enough for status 0, yet the failures do not stop the
// others: each argument still gets its own line, in the order given.
TEST_F(Cli, InspectLoadsWholeLogsAndReportsFailuresInOrder) {
    const QString good = megohmmeterLog();
    // Only byte 0 is overwritten, so the file keeps its .LOG name and the refusal has to come from
    // its content.
    const QString notALog = write("notes.LOG", TestLogBuilder::ttr().u8At(0, 0x00));
    const QString missing = _dir.filePath("absent.LOG");

    const CliRun run = runCli({"inspect", good, notALog, missing});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines().size(), 3u);

    const Json first = run.json(0);
    EXPECT_EQ(first["file"], good.toStdString());
    const Json& test = first["test"];
    EXPECT_EQ(test["name"], "ENSAIO 17");
    EXPECT_EQ(test["index"], 17);
    EXPECT_EQ(test["type"], "megohmmeterTime");
    EXPECT_EQ(test["duration"], 600);
    EXPECT_EQ(test["createdAt"], "2023-11-14T22:13:20.000Z");  // wall clock, never shifted
    EXPECT_EQ(test["device"]["serialNumber"], "ZL2024-0001");
    EXPECT_EQ(test["device"]["modelVersion"], "megohmmeterTalon10");
    EXPECT_EQ(test["data"].size(), 3u);
    EXPECT_EQ(test["data"][2]["time"], 10);
    // Exact comparison works here because 1234567 is below 2^24 (16777216), so a float holds it
    // without rounding.
    EXPECT_EQ(test["data"][2]["resistance"], 1234567.0);

    EXPECT_EQ(run.json(1)["file"], notALog.toStdString());
    EXPECT_TRUE(run.json(1)["error"].get<std::string>().find("not a test log") != std::string::npos)
        << run.lines()[1];
    // A line carries either a test or an error, so a script can tell them apart by the key alone.
    EXPECT_TRUE(run.json(2).contains("error"));
    EXPECT_FALSE(run.json(2).contains("test"));
}

// A FIFO blocked every reader for good, and a file of gigabytes was read whole before being
// refused. Every command that reads logs now refuses both at once, with one line.
TEST_F(Cli, LogReadersRefuseFifosAndJudgeAFileByItsHeadAndLength) {
    const std::string fifo = _dir.filePath("X.LOG").toStdString();
    // Nothing ever opens the other end for writing, so a command that simply opened this path for
    // reading would hang until runProgram's 60-second wait failed.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const QString sparse = _dir.filePath("s.LOG");
    // The temporary stream is closed at the end of this statement, so the byte is on file before
    // the next line changes the length.
    std::ofstream(sparse.toStdString()).put('x');
    // Extends the file to 2147483648 bytes that read as zeros; file systems with sparse files need
    // almost no disk space for it. The ULL suffix matters, as 2 << 30 does not fit in a 32-bit
    // int.
    std::filesystem::resize_file(sparse.toStdString(), 2ULL << 30);
    const QString padded = megohmmeterLog();
    // 200 << 20 is 209715200 bytes, well over the 33554432 limit, but the beginning is still that
    // of a valid log. Only the length can cause this refusal.
    std::filesystem::resize_file(padded.toStdString(), 200ULL << 20);

    // The order of the checks shows in the reasons: the sparse file is also over the length limit,
    // yet must be refused as not being a log, so the head is judged before the length.
    const struct {
        QString file;
        std::string reason;
    } files[] = {
        {QString::fromStdString(fifo), "not a regular file (a FIFO)"},
        {sparse, "not a test log"},
        {padded, "no instrument records a test of more than 33554432 bytes (32 MiB)"},
    };
    const QString out = _dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    // Each entry is complete except for the file, which the loop appends last. Three files and
    // five commands make 15 runs.
    const std::vector<QStringList> commands = {
        {"inspect"},
        {"show"},
        {"export-xlsx", "--out", out},
        {"chart", "--series", "voltage", "--out", _dir.filePath("c.png")},
        {"judge"}};
    for (const auto& file : files) {
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString() + " " + file.file.toStdString());
            const CliRun run = runCli(command + QStringList{file.file});
            EXPECT_EQ(run.exitCode, 1);
            // The streams are searched together because the commands differ: inspect puts the
            // reason in its line on standard output, while show writes it to standard error.
            EXPECT_NE((run.out + run.errors).find(file.reason), std::string::npos)
                << run.out << run.errors;
        }
    }
    // The head alone is read by --head-only: the padded log's head is fine, the FIFO is refused.
    EXPECT_EQ(runCli({"inspect", "--head-only", padded}).exitCode, 0);
    const CliRun head = runCli({"inspect", "--head-only", QString::fromStdString(fifo)});
    EXPECT_EQ(head.exitCode, 1);
    EXPECT_NE(head.out.find("not a regular file (a FIFO)"), std::string::npos) << head.out;
}

// Skipping the measurements must not cost any header value: the data array is present but empty,
// while the index and the settings are still filled.
TEST_F(Cli, InspectHeadOnlyReadsTheHeadersAlone) {
    const CliRun run = runCli({"inspect", "--head-only", megohmmeterLog()});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines().size(), 1u);
    const Json test = run.json(0)["test"];
    EXPECT_TRUE(test["data"].empty());
    // 1.6 has no exact binary form, and the float widened to double is about 1.60000002. Comparing
    // with the double literal 1.6 would fail.
    EXPECT_EQ(test["polarizationIndex"].get<double>(), static_cast<double>(1.6f));
    // 600 is 0x0258, so its low byte is 0x58, which is 88.
    EXPECT_EQ(test["settings"]["dielectricAbsorptionRatioB"], 600 & 0xFF);
}

// "--" ends the options: what follows is a file even when it looks like an option.
// An answer that cannot be written (here to a device that is always full) is a failure with
// its reason, not a success with a cut answer; a command that already failed keeps its status.
TEST_F(Cli, AnAnswerThatCannotBeWrittenFailsWithItsReason) {
    // Written before the cases are built, so the directory passed to history already holds a log.
    const QString log = megohmmeterLog();
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 1},
        {{"show", "--json", log}, 1},
        {{"history", "--json", _dir.path()}, 1},
        {{"history"}, 2},  // a usage error stays one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // runProgram cannot be used here, since it captures standard output through a pipe and
        // this test has to send it elsewhere.
        QProcess process;
        // Must be set before start. On Linux each write to /dev/full fails with ENOSPC, whose
        // system text is the "No space left on device" expected below.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(ZELMOR_CLI_PATH), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        // An exit code means something only after a normal exit, so a crash is ruled out before
        // the code is compared.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const std::string errors = process.readAllStandardError().toStdString();
        if (c.exitCode == 1) {
            EXPECT_NE(errors.find("the output could not be written: No space left on device"),
                      std::string::npos)
                << errors;
        }
    }
}

// The same word is tried on both sides of the dashes: before them --head-only still acts as an
// option, after them it is the name of a file that does not exist.
TEST_F(Cli, TwoDashesEndTheOptions) {
    const CliRun headOnly = runCli({"inspect", "--head-only", "--", megohmmeterLog()});
    EXPECT_EQ(headOnly.exitCode, 0) << headOnly.errors;
    ASSERT_EQ(headOnly.lines().size(), 1u);
    EXPECT_TRUE(headOnly.json(0)["test"]["data"].empty());

    // inspect reports a file it cannot read in that file's own line.
    const CliRun file = runCli({"inspect", "--", "--head-only"});
    // Status 1 rather than 2 shows that the word was accepted as a file and failed on reading, not
    // on usage.
    EXPECT_EQ(file.exitCode, 1);
    ASSERT_EQ(file.lines().size(), 1u) << file.errors;
    EXPECT_EQ(file.json(0)["file"], "--head-only");
    EXPECT_TRUE(file.json(0).contains("error"));
}

// Covers no command, an unknown one, a missing file argument, an unknown option, an unsupported
// locale and an option without its value. No test creates x.LOG, so status 2 instead of 1 also
// shows that the arguments are judged before any file is opened.
TEST_F(Cli, UsageErrorsExitWithTwo) {
    const std::vector<QStringList> cases = {
        {},
        {"frobnicate"},
        {"inspect"},
        {"inspect", "--everything", "x.LOG"},
        {"show"},
        {"show", "--locale", "fr_FR", "x.LOG"},
        {"show", "--locale"},
    };
    for (const auto& arguments : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.errors.empty());
    }
}

// Each command explains itself in GNU's form, on standard output, and does nothing else: the
// words around --help would otherwise be a usage error or a missing file.
TEST_F(Cli, EveryCommandExplainsItselfWithHelp) {
    // Never created, so a command that went on to use it would not end with status 0 and an empty
    // standard error.
    const QString missing = _dir.filePath("missing.LOG");
    const std::vector<QStringList> cases = {
        {"inspect", "--help", missing},
        {"show", "--locale", "fr_FR", "--help"},
        {"export-xlsx", "--out", _dir.path(), missing, "-h"},
        {"box", "dump", "--help"},
        {"packet", "decode", "--help"},
        {"usb", "list", "--library", missing, "--help"},
        {"chart", "--series", "power", "--help"},
        {"report", "--help"},
        {"judge", "--criteria", missing, "--help"},
    };
    for (const QStringList& arguments : cases) {
        // Help belongs to the first word only: "box dump --help" must print the usage of box, the
        // same text as "help box".
        const std::string command = arguments.front().toStdString();
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with("Usage: zelmor-cli " + command + " ")) << run.out;
        EXPECT_NE(run.out.find("\nOptions:\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("  -h, --help "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\nExit status:\n  0  "), std::string::npos) << run.out;
        EXPECT_EQ(run.errors, "");
        // "help COMMAND" is the same text.
        EXPECT_EQ(runCli({"help", arguments.front()}).out, run.out);
    }
    // The directory was empty at the start, so an empty listing proves that export-xlsx, which was
    // given it as --out, left no file there.
    EXPECT_EQ(QDir(_dir.path()).entryList(QDir::Files), QStringList());
}

// Every command's help lists --version, and every command answers it, whatever words surround it;
// after "--" it is an operand like any other.
TEST_F(Cli, EveryCommandAnswersVersion) {
    const QString missing = _dir.filePath("missing.LOG");
    const std::vector<QStringList> cases = {
        {"inspect", "--version"},
        {"show", "--locale", "fr_FR", "--version", missing},
        {"export-xlsx", "--version"},
        {"box", "dump", "--version"},
        {"box", "put", "--version"},
        {"packet", "frame", "--version"},
        {"usb", "list", "--library", missing, "--version"},
        {"chart", "--version"},
        {"report", "--out", _dir.path(), missing, "--version"},
        {"import", "--version"},
        {"judge", "--version", missing},
        {"history", "--version"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 0);
        // The adjacent literals are joined at compile time, so ZELMOR_VERSION has to be a string
        // literal. The whole output is compared, which rules out any extra line.
        EXPECT_EQ(run.out, "zelmor-cli " ZELMOR_VERSION "\n");
        EXPECT_EQ(run.errors, "");
        EXPECT_NE(runCli({"help", arguments.front()}).out.find("      --version  "),
                  std::string::npos);
    }
    EXPECT_EQ(QDir(_dir.path()).entryList(QDir::Files), QStringList());

    // Here box dump looks for a file of that name and fails with status 1. Standard output stays
    // empty, so the version was not printed, and the error names the operand.
    const CliRun file = runCli({"box", "dump", "--", "--version"});
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_EQ(file.out, "");
    EXPECT_NE(file.errors.find("--version"), std::string::npos) << file.errors;
}

TEST_F(Cli, HelpAndVersionOfTheProgram) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: zelmor-cli COMMAND ")) << help.out;
    for (const char* command :
         {"inspect", "show", "export-xlsx", "box", "packet", "usb", "chart", "report", "judge"}) {
        // The line break and two spaces in front tie the match to the start of an entry in the
        // command list, so a command merely mentioned within a sentence does not count.
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zelmor-cli " ZELMOR_VERSION "\n");
}

// No locale is given, so this also fixes the default: Brazilian number and date forms, the same
// resistance text that the next test expects for pt_BR.
TEST_F(Cli, ShowMegohmmeterAsItsResultScreen) {
    const CliRun run = runCli({"show", "--json", megohmmeterLog()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json view = run.json(0);
    EXPECT_EQ(labels(view["info"]),
              (std::vector<std::string>{"Nome do teste", "Modelo", "Tipo de medição",
                                        "Número de série", "Duração", "Hora e data",
                                        "Certi. de calibração", "Venc. do certificado"}));
    EXPECT_EQ(valueOf(view["info"], "Modelo"), "TALON10");
    EXPECT_EQ(valueOf(view["info"], "Tipo de medição"), "Ensaio por tempo");
    // The 600 seconds stored in the log are 10 minutes.
    EXPECT_EQ(valueOf(view["info"], "Duração"), "00:10:00");
    EXPECT_EQ(valueOf(view["info"], "Hora e data"), "22:13 - 14/11/2023");
    EXPECT_EQ(valueOf(view["info"], "Venc. do certificado"), "13/11/2024");
    EXPECT_EQ(valueOf(view["info"], "Certi. de calibração"), "CAL-2023-88");

    EXPECT_EQ(labels(view["results"]),
              (std::vector<std::string>{"Resistência final", "Tensão final", "Corrente final",
                                        "P.I", "D.A.I", "Capacitância", "D.D", "RK20-O", "RK20-S",
                                        "RK40-O", "RK40-S"}));
    // The final values come from the last entry: 1234567 ohms is 1234.567 kΩ, shown with five
    // digits as 1.234,6. The 250,00 and 1,0000 in the table below follow the same five-digit rule.
    EXPECT_EQ(valueOf(view["results"], "Resistência final"), "1.234,6" + N + "k" + kOhm);
    // Two decimals: 1.6 is below the 2.0 a class B winding needs, and must not read as 2.
    EXPECT_EQ(valueOf(view["results"], "P.I"), "1,60");
    // A row without a value keeps its place and shows dashes, which is why the label is still in
    // the list above.
    EXPECT_EQ(valueOf(view["results"], "D.A.I"), "--");

    EXPECT_EQ(view["table"]["header"], Json::array({"Tempo", "V", "R", "I"}));
    ASSERT_EQ(view["table"]["rows"].size(), 3u);
    // The cells follow the header order of time, voltage, resistance and current, not the argument
    // order of megohmmeterEntry.
    EXPECT_EQ(view["table"]["rows"][1],
              Json::array({"00:00:05", "1,0000" + N + "kV", "250,00" + N + "k" + kOhm,
                           "0,4000" + N + "mA"}));
}

// The locale changes separators and date order but not the labels, so the Portuguese label still
// finds its row under en_US.
TEST_F(Cli, ShowFormatsInTheChosenLocale) {
    const QString log = megohmmeterLog();
    const std::vector<std::pair<QString, std::string>> cases = {
        {"pt_BR", "1.234,6"}, {"en_US", "1,234.6"}, {"es_ES", "1.234,6"}};
    for (const auto& [locale, resistance] : cases) {
        const CliRun run = runCli({"show", "--json", "--locale", locale, log});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(valueOf(run.json(0)["results"], "Resistência final"), resistance + N + "k" + kOhm)
            << locale.toStdString();
    }
    // Also checks that the option accepts its value after an equals sign. The date shown as
    // 13/11/2024 by default becomes month first here.
    const CliRun en = runCli({"show", "--json", "--locale=en_US", log});
    EXPECT_EQ(valueOf(en.json(0)["info"], "Venc. do certificado"), "11/13/2024");
}

TEST_F(Cli, ShowOtherKinds) {
    // The microohmmeter entry takes time first and resistance in microohms: 123.4 is shown as
    // 0,1234 mΩ.
    const QString micro = write("2.LOG", TestLogBuilder::microohmmeter()
                                             .testType(1)
                                             .infoU8(2, 4)
                                             .infoU8(5, 1)
                                             .infoF32(10, 21.04f)
                                             .microohmmeterEntry(3, 123.4f, 10000.0f));
    // The resistance at 128 is in milliohms, so 1500 is shown as 1,5000 Ω.
    const QString milli =
        write("3.LOG", TestLogBuilder::milliohmmeter().f32At(128, 1500.0f).f32At(132, 0.5f));
    const QString ttrCt = write("4.LOG", TestLogBuilder::ttr().testType(1).f32At(132, 57.5f));
    const QString ground = write("5.LOG", TestLogBuilder::groundMeter()
                                              .testType(1)
                                              .infoU8(2, 25)
                                              .f32At(128, 12.3f)
                                              .f32At(148, 2500.0f));

    // Logs of different instruments can be mixed in one call; each gives one line, in argument
    // order, which the indexes below rely on.
    const CliRun run = runCli({"show", "--json", micro, milli, ttrCt, ground});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines().size(), 4u);

    const Json microView = run.json(0);
    EXPECT_EQ(labels(microView["info"]).size(), 11u);
    EXPECT_EQ(valueOf(microView["info"], "Corrente config."), "10 A");
    EXPECT_EQ(valueOf(microView["info"], "Material medido"), "Alumínio");
    EXPECT_EQ(valueOf(microView["info"], "Temp. de referência"), "21,0 °C");
    EXPECT_EQ(labels(microView["results"]),
              (std::vector<std::string>{"Resistência final", "Corrente final", "Duração"}));
    EXPECT_EQ(valueOf(microView["results"], "Resistência final"), "0,1234" + N + "m" + kOhm);
    EXPECT_EQ(microView["table"]["header"], Json::array({"Tempo", "R", "I"}));
    EXPECT_EQ(microView["table"]["rows"][0][0], "00:00:03");

    const Json milliView = run.json(1);
    EXPECT_EQ(valueOf(milliView["results"], "Resistência"), "1,5000" + N + kOhm);
    EXPECT_EQ(valueOf(milliView["results"], "Corrente"), "0,5000" + N + "A");
    // This kind has no series of readings, but the table keys are still present and empty, so a
    // reader needs no special case.
    EXPECT_TRUE(milliView["table"]["header"].empty());
    EXPECT_TRUE(milliView["table"]["rows"].empty());

    const Json ttrView = run.json(2);
    EXPECT_EQ(labels(ttrView["results"]),
              (std::vector<std::string>{"Modo de teste", "Filtro", "Relação de espiras",
                                        "Corrente aplicada"}));
    // Two different spaces follow the number: the narrow one from N, then an ordinary one before
    // the colon.
    EXPECT_EQ(valueOf(ttrView["results"], "Relação de espiras"), "57,500" + N + " : 1");

    const Json groundView = run.json(3);
    EXPECT_EQ(
        labels(groundView["info"]),
        (std::vector<std::string>{"Nome do teste", "Tipo de medição", "Modelo", "Número de série",
                                  "Certi. de calibração", "Venc. do certificado"}));
    // The ground meter's readings appear as a table row instead of results, the reverse of the
    // milliohmmeter above.
    EXPECT_TRUE(groundView["results"].empty());
    EXPECT_EQ(groundView["table"]["header"].size(), 11u);
    ASSERT_EQ(groundView["table"]["rows"].size(), 1u);
    const Json row = groundView["table"]["rows"][0];
    EXPECT_EQ(row[2], "Resistência");
    EXPECT_EQ(row[3], "2,5000" + N + "k" + kOhm);
    EXPECT_EQ(row[4], "25 m");
    // 12.3 ohms is written in kΩ as 0,0123, still five digits, the same unit as the 2500 ohms in
    // cell 3.
    EXPECT_EQ(row[6], "0,0123" + N + "k" + kOhm);
}

// A single-phase transformer keeps the rows of all three phases, so the layout does not depend on
// the phase count. The plate voltages give 13800 / 220, about 62.73, close to the measured ratio
// of 62.7.
TEST_F(Cli, ShowTtrVoltageTransformerRows) {
    const QString vt = write("6.LOG", TestLogBuilder::ttr()
                                          .testType(0)
                                          .infoU32(2, 13800)
                                          .infoU32(6, 220)
                                          .infoU8(11, 0)  // single phase
                                          .f32At(128, 0.0345f)
                                          .f32At(132, 62.7f)
                                          .u8At(156, 1));
    const CliRun run = runCli({"show", "--json", vt});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json results = run.json(0)["results"];
    EXPECT_EQ(labels(results),
              (std::vector<std::string>{
                  "Modo de teste", "Filtro", "Transformador", "Relação de espiras A",
                  "Relação de espiras B", "Relação de espiras C", "Relação de continuidade",
                  "Corrente aplicada", "Desvio percentual A", "Desvio percentual B",
                  "Desvio percentual C", "Dados da placa"}));
    EXPECT_EQ(valueOf(results, "Transformador"), "Monofásico");
    // An unused phase is shown as dashes with a space between them, unlike the "--" of the
    // megohmmeter view.
    EXPECT_EQ(valueOf(results, "Relação de espiras B"), "- -");
    EXPECT_EQ(valueOf(results, "Relação de continuidade"), "A, B e C verificados com sucesso");
    // 0.0345 A is 34.50 mA. This text has an ordinary space before the unit, not N.
    EXPECT_EQ(valueOf(results, "Corrente aplicada"), "34,50 mA");
    EXPECT_EQ(valueOf(results, "Dados da placa"), "13800V | 220V");
}

TEST_F(Cli, ShowPlainTextAlignsLabelsAndReportsFailuresOnStandardError) {
    const QString log = megohmmeterLog();
    // Cut to 140 bytes so that loading fails, while the log before it must still be shown in full.
    const QString broken = write("7.LOG", TestLogBuilder::ttr().truncate(140));
    const CliRun run = runCli({"show", log, broken});
    EXPECT_EQ(run.exitCode, 1);
    // lines() builds a new vector on each call. One copy is kept so that begin and end in the
    // search below belong to the same vector.
    const std::vector<std::string> lines = run.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "== " + log.toStdString() + " ==");
    // Compares whole lines, so indentation and padding are tested too. In "Nome do teste", 13
    // characters and 9 spaces put the value at column 22 after the indent, two past the longest
    // info labels of 20 characters.
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("Informações"));
    EXPECT_TRUE(has("  Nome do teste         ENSAIO 17"));
    EXPECT_TRUE(has("Resultados finais"));
    EXPECT_NE(run.errors.find(broken.toStdString()), std::string::npos);
}

}  // namespace
}  // namespace zelmor
