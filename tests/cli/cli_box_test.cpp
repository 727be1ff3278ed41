// zelmor-cli box dump and box put, run as a separate process on box files the builder made.

#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "domain/enums/enum_table.h"
#include "support/box_file_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using B = BoxFileBuilder;

// Runs zelmor-cli's box commands as separate processes and compares the bytes, messages and exit
// codes they leave with those the tests expect. BoxFileBuilder has two parts: it makes the input
// files, damaged ones included, and its bytes() give the exact content a box must hold after a
// put. Paths go through the CliBox fixture, whose temporary folder holds the boxes, their locks
// and the copies kept of damaged boxes. Exit status 0 stands for success, 1 for a command that
// failed on its data and 2 for wrong usage.
std::size_t lineCount(const std::string& text) {
    // std::count gives a signed number; the cast lets it be compared with 1u. A last line without
    // its newline is not counted, so a count of 1 also means that the message was ended properly.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// GoogleTest makes a new fixture for each test, so a box name such as damaged.box can be used in
// several tests without one seeing the other's file.
class CliBox : public ::testing::Test {
protected:
    QString path(const std::string& name) const {
        return _dir.filePath(QString::fromStdString(name));
    }
    fs::path fsPath(const std::string& name) const { return path(name).toStdString(); }
    // Writes the builder's bytes and returns the path as a QString, ready to be a command
    // argument.
    QString write(const std::string& name, const B& file) const {
        file.writeTo(fsPath(name));
        return path(name);
    }

    // Removed with its content when the fixture is destroyed, so no test has to clear up its
    // boxes.
    QTemporaryDir _dir;
};

TEST_F(CliBox, DumpPrintsTheLiveEntriesInTheOrderOfTheirLatestFrames) {
    // Seven frames, of which four entries stay live: the second put of db_clients replaces the
    // first and moves the key behind db_app_settings, and "gone" is removed again. The remove is a
    // frame of its own, which is why "frames" is 7.
    B file;
    file.put("db_clients", "[]")
        .put(B::integerKey(7), B::integerValue(-3))
        .put(B::textKey("db_app_settings"),
             B::mapValue({{B::textValue("language"), B::textValue("português")},
                          {B::textValue("systemCountryCode"), B::textValue("BR")}}))
        .put("gone", "x")
        .put("db_clients", R"([{"id":"1"}])")
        .remove("gone")
        .put(B::textKey("mixed"),
             B::listValue({B::nullValue(), B::boolValue(true), B::realValue(0.5)}));
    const QString box = write("db_app.box", file);

    const CliRun run = runCli({"box", "dump", box});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The JSON is printed on a single line, so a script can read one line per dump.
    EXPECT_EQ(lineCount(run.out), 1u);
    const Json expected = {
        {"file", box.toStdString()},
        {"entries",
         {{{"key", 7}, {"value", -3}},
          {{"key", "db_app_settings"},
           {"value", {{"language", "português"}, {"systemCountryCode", "BR"}}}},
          {{"key", "db_clients"}, {"value", R"([{"id":"1"}])"}},
          {{"key", "mixed"}, {"value", Json::array({nullptr, true, 0.5})}}}},
        {"frames", 7},
        {"validBytes", file.size()},
        {"fileBytes", file.size()},
    };
    // Compared as printed texts, which is stricter than comparing values: 7 printed as 7.0 would
    // fail here.
    EXPECT_EQ(run.json().dump(), expected.dump());
    EXPECT_TRUE(run.errors.empty()) << run.errors;
}

TEST_F(CliBox, DumpOfADamagedFileShowsWhereTheValidPartEndsAndChangesNothing) {
    B file;
    // Two intact frames followed by six bytes that do not make a whole frame.
    file.put("a", "1").put("b", "2").append({0x40, 0, 0, 0, 1, 1});
    const QString box = write("damaged.box", file);
    // A frame with a one-letter key and a one-letter text takes 17 bytes, so the second starts at
    // 17 and the valid part ends at 17 + 17 = 34, with the file ending at 40.
    const std::size_t end = file.frameOffsets()[1] + 17;

    const CliRun run = runCli({"box", "dump", box});
    // Damage is no failure for a dump: it shows the entries before it, exits with 0 and tells of
    // the rest on standard error.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json json = run.json();
    EXPECT_EQ(json["frames"], 2);
    EXPECT_EQ(json["validBytes"], end);
    EXPECT_EQ(json["fileBytes"], file.size());
    EXPECT_NE(run.errors.find("frame at offset " + std::to_string(end)), std::string::npos);
    // A dump reads without repairing. The damaged tail is still there, and no lock file appears,
    // although a put makes one beside the box.
    EXPECT_EQ(B::readFile(fsPath("damaged.box")), file.bytes());
    EXPECT_FALSE(fs::exists(fsPath("damaged.lock")));
}

// An intact frame of a type the store does not know is listed as skipped, as the program would
// skip it, and the entries around it are shown.
TEST_F(CliBox, DumpListsAnUndecodableFrameAsSkipped) {
    B file;
    file.put("a", "1").put(B::textKey("k"), B::typed(9, B::u32(0))).put("b", "2");
    const QString box = write("odd.box", file);

    const CliRun run = runCli({"box", "dump", box});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json json = run.json();
    EXPECT_EQ(json["entries"],
              Json::array({{{"key", "a"}, {"value", "1"}}, {{"key", "b"}, {"value", "2"}}}));
    // The skipped frame is not counted among the frames; it stands in "skipped" instead.
    EXPECT_EQ(json["frames"], 2);
    ASSERT_EQ(json["skipped"].size(), 1u);
    // The first frame fills bytes 0 to 16, so the odd one starts at 17. Its length is the start of
    // the third frame less its own start.
    EXPECT_EQ(json["skipped"][0]["offset"], 17);
    EXPECT_EQ(json["skipped"][0]["length"], file.frameOffsets()[2] - 17);
    EXPECT_NE(json["skipped"][0]["reason"].get<std::string>().find("unsupported value type 9"),
              std::string::npos);
    EXPECT_NE(run.errors.find("the program would skip this frame"), std::string::npos)
        << run.errors;
    EXPECT_EQ(B::readFile(fsPath("odd.box")), file.bytes());
}

TEST_F(CliBox, DumpFailuresExitWithOneAndOneLine) {
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the dump
    // has to recognise the FIFO without waiting on it.
    const QString fifo = path("fifo.box");
    EXPECT_EQ(::mkfifo(fsPath("fifo.box").c_str(), 0644), 0);
    // Written empty first, because resize_file needs a file that exists.
    const QString huge = write("huge.box", B());
    // Sparse, one byte above the 128 MiB that a box may hold.
    fs::resize_file(fsPath("huge.box"), (128ULL << 20) + 1);
    const struct {
        const char* name;
        QString file;
        const char* reason;
    } cases[] = {
        {"missing file", path("absent.box"), "No such file or directory"},
        {"a folder", _dir.path(), "not a regular file"},
        {"a FIFO", fifo, "not a regular file (a FIFO)"},
        {"larger than any box", huge, "more than a box may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli({"box", "dump", c.file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    }
}

// One flipped byte in the first frame: the box is cut to nothing, but the file as it was stays
// beside it, and the note on standard error says where.
TEST_F(CliBox, PutKeepsADamagedFileBesideTheBoxBeforeCuttingIt) {
    const QString box = path("s.box");
    // Five processes one after another, each opening the box the last one left, so the file holds
    // five frames before it is damaged.
    for (const char* key : {"a", "b", "c", "d", "e"}) {
        ASSERT_EQ(runCli({"box", "put", box, key, "value"}).exitCode, 0);
    }
    B::Bytes damaged = B::readFile(fsPath("s.box"));
    // XOR with 0xFF turns every bit of the byte, so it differs from what was there whatever its
    // value.
    damaged[12] ^= 0xFF;
    B().append(damaged).writeTo(fsPath("s.box"));

    const CliRun run = runCli({"box", "put", box, "f", "new"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The frames of "b" to "e" were intact but lay behind the damaged one, so they are cut with it
    // and "f" becomes the sole entry.
    EXPECT_EQ(B::readFile(fsPath("s.box")), B().put("f", "new").bytes());
    std::vector<fs::path> copies;
    // The end of the copy's name is not fixed, so the copy is looked for by the start of its name.
    for (const auto& entry : fs::directory_iterator(_dir.path().toStdString())) {
        if (entry.path().filename().string().starts_with("s.box.damaged-")) {
            copies.push_back(entry.path());
        }
    }
    // Must stop the test when no copy was found, because front() on an empty vector is undefined.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(B::readFile(copies.front()), damaged);
    EXPECT_NE(run.errors.find("kept the damaged box file as " + copies.front().string()),
              std::string::npos)
        << run.errors;
}

TEST_F(CliBox, APutRefusedForItsKeyMakesNoFile) {
    // 256 one-byte letters, one more than a key may have. The refusal comes before the box is
    // opened, so not even a lock file is left.
    const CliRun run =
        runCli({"box", "put", path("new.box"), QString(256, QLatin1Char('k')), "text"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
    EXPECT_FALSE(fs::exists(fsPath("new.box")));
    EXPECT_FALSE(fs::exists(fsPath("new.lock")));
}

TEST_F(CliBox, PutOpensTheBoxAsTheProgramDoes) {
    // A new box in a folder that does not exist yet.
    const QString fresh = path("Zelmor/db_app.box");
    ASSERT_EQ(runCli({"box", "put", fresh, "db_clients", "[]"}).exitCode, 0);
    ASSERT_EQ(runCli({"box", "put", fresh, "ção", "Português ✓"}).exitCode, 0);
    // The second put appends its frame behind the first, and the texts outside ASCII arrive as the
    // same UTF-8 bytes the builder writes.
    EXPECT_EQ(B::readFile(fsPath("Zelmor/db_app.box")),
              B().put("db_clients", "[]").put("ção", "Português ✓").bytes());
    EXPECT_TRUE(fs::exists(fsPath("Zelmor/db_app.lock")));

    // A damaged tail is cut before the new frame is appended.
    B damaged;
    // The two frames take 34 bytes. Cut at 30, "a" is whole in bytes 0 to 16 and "b" lacks its
    // last four, so the put keeps "a" and drops "b".
    damaged.put("a", "1").put("b", "2").truncate(30);
    const QString box = write("damaged.box", damaged);
    const CliRun repaired = runCli({"box", "put", box, "c", "3"});
    ASSERT_EQ(repaired.exitCode, 0) << repaired.errors;
    EXPECT_NE(repaired.errors.find("cutting"), std::string::npos) << repaired.errors;
    EXPECT_EQ(B::readFile(fsPath("damaged.box")), B().put("a", "1").put("c", "3").bytes());

    // 61 superseded frames after this put: the box is compacted.
    B rewritten;
    // Values "0" to "60" under one key: 60 of these frames are superseded when the file is
    // written, and the put of "last" supersedes the 61st.
    for (int i = 0; i < 61; ++i) {
        rewritten.put("a", std::to_string(i));
    }
    rewritten.put("b", "b").put("c", "c");
    const QString full = write("full.box", rewritten);
    ASSERT_EQ(runCli({"box", "put", full, "a", "last"}).exitCode, 0);
    // Compacting leaves one frame for each live key in the order of their latest frames, so "a"
    // moves from the front to the end.
    EXPECT_EQ(B::readFile(fsPath("full.box")),
              B().put("b", "b").put("c", "c").put("a", "last").bytes());
}

// After "--" the operands are taken as they are: a text may be "--help".
TEST_F(CliBox, TextsThatLookLikeOptionsGoAfterTwoDashes) {
    const QString box = path("options.box");
    // Without "--", the last operand is taken as the help option: the usage goes to standard
    // output with exit status 0 and no box is made.
    const CliRun asked = runCli({"box", "put", box, "k", "--help"});
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_NE(asked.out.find("Usage:"), std::string::npos) << asked.out;
    EXPECT_FALSE(fs::exists(fsPath("options.box")));

    // The two dashes may stand just before the text or before the operands as a whole. They are
    // not stored themselves, and a lone "-" is an ordinary text.
    ASSERT_EQ(runCli({"box", "put", box, "k", "--", "--help"}).exitCode, 0);
    ASSERT_EQ(runCli({"box", "put", "--", box, "dash", "-"}).exitCode, 0);
    EXPECT_EQ(B::readFile(fsPath("options.box")), B().put("k", "--help").put("dash", "-").bytes());
}

TEST_F(CliBox, PutFailuresExitWithOneAndTheReason) {
    const QString held = path("db_app.box");
    {
        // The lock of another running copy of the program.
        QProcess holder;
        holder.start(QStringLiteral(ZELMOR_BOX_HELPER_PATH), {"hold", _dir.path(), "db_app"});
        // The put must not start before the helper holds the lock, and the helper's first output
        // is the sign of that. If nothing comes within ten seconds, the test stops here.
        ASSERT_TRUE(holder.waitForReadyRead(10000));
        const CliRun run = runCli({"box", "put", held, "k", "v"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
        EXPECT_NE(run.errors.find("in use by another running copy of the program"),
                  std::string::npos)
            << run.errors;
        // Waiting for the end of the helper makes sure that its lock does not reach into the cases
        // below, which use the same box path.
        holder.kill();
        holder.waitForFinished();
    }
    const struct {
        const char* name;
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {"key longer than 255 bytes",
         {"box", "put", held, QString(256, 'k'), "v"},
         "at most 255 UTF-8 bytes"},
        {"a folder where the box file should be",
         {"box", "put", path("dir.box"), "k", "v"},
         "Is a directory"},
    };
    // The table above holds just the path, so it is enough that the folder exists before the loop
    // runs.
    fs::create_directory(fsPath("dir.box"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    }

    // A frame of a type the store does not know does not stop a put: the program skips it and
    // keeps the file as it was beside the box.
    const B odd = B().put(B::textKey("k"), B::typed(12)).put("a", "1");
    const CliRun run = runCli({"box", "put", write("odd.box", odd), "k", "v"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(fsPath("."))) {
        if (entry.path().filename().string().starts_with("odd.box.damaged-")) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(B::readFile(copies.front()), odd.bytes());
    // The frame of the unknown type is gone from the box and survives in the copy. "a" keeps its
    // place and the new "k" follows it.
    EXPECT_EQ(B().put("a", "1").put("k", "v").bytes(), B::readFile(fsPath("odd.box")));
}

TEST_F(CliBox, UsageErrorsExitWithTwo) {
    // Too few or too many operands, an unknown action, and box names that are refused: one with a
    // capital letter, one with another ending and one with nothing before the ending.
    const std::vector<QStringList> cases = {
        {"box"},
        {"box", "dump"},
        {"box", "dump", "a.box", "b.box"},
        {"box", "put", path("a.box"), "key"},
        {"box", "put", path("a.box"), "key", "text", "more"},
        {"box", "frobnicate", path("a.box")},
        {"box", "put", path("Upper.box"), "key", "text"},
        {"box", "put", path("notes.txt"), "key", "text"},
        {"box", "put", path(".box"), "key", "text"},
    };
    for (const auto& arguments : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        // The usage text names the put form whichever box command was wrong.
        EXPECT_NE(run.errors.find("zelmor-cli box put FILE KEY TEXT"), std::string::npos);
    }
    // The refused "Upper.box" must not be made under its lower-case name either.
    EXPECT_FALSE(fs::exists(fsPath("upper.box")));
    EXPECT_FALSE(fs::exists(fsPath("a.box")));
}

}  // namespace
}  // namespace zelmor
