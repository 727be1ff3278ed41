// The sheet writer on real files in temporary folders, each workbook read back by openpyxl.

#include <dirent.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "export/xlsx_dump.h"
#include "export/xlsx_sheet_writer.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using xlsxdump::Cell;
using xlsxdump::empty;
using xlsxdump::folderEntries;
using xlsxdump::number;
using xlsxdump::readOnlySheet;
using xlsxdump::Row;
using xlsxdump::text;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Builds the writer's row from the cells a reader should find, so one list says both.
XlsxRow rowOf(const Row& cells) {
    XlsxRow row;
    for (const Cell& cell : cells) {
        switch (cell.type) {
            case Cell::Type::text:
                row.text(cell.text);
                break;
            case Cell::Type::number:
                row.number(cell.number);
                break;
            default:
                row.empty();
                break;
        }
    }
    return row;
}

void writeWorkbook(const fs::path& path, const std::vector<Row>& rows) {
    XlsxSheetWriter sheet(path);
    for (const Row& row : rows) {
        sheet.appendRow(rowOf(row));
    }
    sheet.finish();
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::size_t openFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

class XlsxSheetWriterTest : public ::testing::Test {
protected:
    fs::path folder() const { return _dir.path().toStdString(); }
    fs::path book() const { return folder() / "book.xlsx"; }

    QTemporaryDir _dir;
};

TEST_F(XlsxSheetWriterTest, TextAndNumberCellsReadBackAsWritten) {
    const std::vector<Row> rows = {
        {text("Ensaio"), text("Tensão (kV)"), text("Resistência (kΩ)"), text("Corrente (mA)")},
        {number(0.0), number(-12.5), number(0.1), number(1e-9), number(1234567.0),
         number(9007199254740992.0), number(-0.000123456789), number(123456789012345.6),
         number(1e300), number(-2.2250738585072014e-308)},
        {text("0,1234\u202FmΩ"), text("2.50 µA"), text("<a & b>\"'"), text(" kept blanks "),
         text("- -"), text("14:05:09 - 12/14/2026")},
        // Gaps stay gaps; an empty text is an empty cell too.
        {empty(), number(1.0), empty(), text(""), text("last")},
    };
    writeWorkbook(book(), rows);

    std::vector<Row> expected = rows;
    expected[3][3] = empty();

    const xlsxdump::Sheet sheet = readOnlySheet(book());
    EXPECT_EQ(sheet.name, "Sheet1");
    EXPECT_EQ(sheet.rowNumbers, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet.rows[i], expected[i]) << "row " << i + 1;
    }
}

// A second sheet starts from its own row 1 under its own name; the first keeps its rows,
// including the last one written before the switch.
TEST_F(XlsxSheetWriterTest, FurtherSheetsFollowTheFirstUnderTheirNames) {
    XlsxRow row;
    XlsxSheetWriter sheet(book());
    for (int i = 1; i <= 3; ++i) {
        row.clear();
        row.text("first").number(i);
        sheet.appendRow(row);
    }
    sheet.startSheet("Parecer");
    EXPECT_EQ(sheet.rowCount(), 0u);
    row.clear();
    row.text("Regra").text("Parecer");
    sheet.appendRow(row);
    row.clear();
    row.text("pi").empty().number(2.0);
    sheet.appendRow(row);
    sheet.startSheet("Vazia");
    sheet.finish();

    const std::vector<xlsxdump::Sheet> sheets = xlsxdump::readWorkbook(book());
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "Sheet1");
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(sheets[0].rows[2], (Row{text("first"), number(3)}));
    EXPECT_EQ(sheets[1].name, "Parecer");
    EXPECT_EQ(sheets[1].rowNumbers, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(sheets[1].rows[1], (Row{text("pi"), empty(), number(2.0)}));
    EXPECT_EQ(sheets[2].name, "Vazia");
    EXPECT_TRUE(sheets[2].rows.empty());
}

TEST_F(XlsxSheetWriterTest, NumbersThatAreNotFiniteBecomeEmptyCells) {
    XlsxRow row;
    row.number(1.0)
        .number(std::numeric_limits<double>::quiet_NaN())
        .number(kInfinity)
        .number(-kInfinity)
        .number(2.0);
    XlsxSheetWriter sheet(book());
    sheet.appendRow(row);
    sheet.finish();

    const xlsxdump::Sheet read = readOnlySheet(book());
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0], (Row{number(1.0), empty(), empty(), empty(), number(2.0)}));
}

// A locale whose decimal separator is a comma, made from the system's locale sources when it is
// not installed. Empty when neither works.
std::optional<std::string> commaLocale(const fs::path& scratch) {
    for (const char* name : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        if (locale_t probe = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0))) {
            freelocale(probe);
            return name;
        }
    }
    QProcess localedef;
    localedef.start("localedef", {"-i", "pt_BR", "-f", "UTF-8",
                                  QString::fromStdString((scratch / "pt_BR.UTF-8").string())});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0) {
        return std::nullopt;
    }
    setenv("LOCPATH", scratch.c_str(), 1);
    return "pt_BR.UTF-8";
}

// The program's window sets the process's locale from the environment, so numbers may be
// formatted with a decimal comma anywhere in the process; the file must still hold "1.5".
TEST_F(XlsxSheetWriterTest, NumbersKeepTheirPointUnderACommaLocale) {
    QTemporaryDir scratch;
    const std::optional<std::string> locale = commaLocale(scratch.path().toStdString());
    if (!locale || std::setlocale(LC_NUMERIC, locale->c_str()) == nullptr ||
        std::string(std::localeconv()->decimal_point) != ",") {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }

    XlsxSheetWriter sheet(book());
    XlsxRow row;
    row.number(1.5).number(-1234.25).number(0.001);
    sheet.appendRow(row);
    // The writer switches only while it writes: the thread is back in its own locale.
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    sheet.finish();
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");

    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    const xlsxdump::Sheet read = readOnlySheet(book());
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0], (Row{number(1.5), number(-1234.25), number(0.001)}));
}

// Until finish() the destination keeps what it held; finish() replaces it in one step, and
// nothing else is left in the folder.
TEST_F(XlsxSheetWriterTest, FinishReplacesTheDestinationAndLeavesNothingElse) {
    writeFile(book(), "an older workbook");
    {
        XlsxSheetWriter sheet(book());
        XlsxRow row;
        for (int i = 0; i < 5000; ++i) {
            row.clear();
            row.text("Ensaio").number(i);
            sheet.appendRow(row);
        }
        EXPECT_EQ(contentOf(book()), "an older workbook");
        sheet.finish();
        EXPECT_EQ(sheet.rowCount(), 5000u);
    }
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"book.xlsx"});
    const xlsxdump::Sheet read = readOnlySheet(book());
    ASSERT_EQ(read.rows.size(), 5000u);
    EXPECT_EQ(read.rowNumbers.back(), 5000u);
    EXPECT_EQ(read.rows.back(), (Row{text("Ensaio"), number(4999)}));
}

// A workbook given up half way (an exception while rows are made) leaves the folder as it was
// and no file open.
TEST_F(XlsxSheetWriterTest, AWriterDroppedBeforeFinishLeavesTheFolderAsItWas) {
    for (const bool hadFile : {false, true}) {
        SCOPED_TRACE(hadFile ? "destination existed" : "no destination");
        if (hadFile) {
            writeFile(book(), "an older workbook");
        }
        const auto before = folderEntries(folder());
        const std::size_t files = openFileCount();
        {
            XlsxSheetWriter sheet(book());
            XlsxRow row;
            for (int i = 0; i < 20000; ++i) {
                row.clear();
                row.text("Ensaio").number(i).number(i * 0.5);
                sheet.appendRow(row);
            }
        }
        EXPECT_EQ(folderEntries(folder()), before);
        EXPECT_EQ(openFileCount(), files);
        if (hadFile) {
            EXPECT_EQ(contentOf(book()), "an older workbook");
        }
    }
}

TEST_F(XlsxSheetWriterTest, AMissingFolderIsAFileSystemErrorThatNamesIt) {
    const fs::path missing = folder() / "no such folder";
    try {
        XlsxSheetWriter sheet(missing / "book.xlsx");
        FAIL() << "a workbook was started in a missing folder";
    } catch (const FileSystemError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_TRUE(folderEntries(folder()).empty());
}

TEST_F(XlsxSheetWriterTest, AFolderWithoutWritePermissionIsAFileSystemError) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
    EXPECT_THROW(XlsxSheetWriter sheet(book()), FileSystemError);
    chmod(folder().c_str(), 0755);
    EXPECT_TRUE(folderEntries(folder()).empty());
}

// Lowers this process's file size limit, which fails writes past it as a full disk does
// (EFBIG instead of ENOSPC), for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_previous);
        rlimit limit = _previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _previous{};
    void (*_previousHandler)(int);
};

// Out of room while the rows go out, while the last rows are flushed, and while libxlsxwriter
// puts the workbook together: every time a FileSystemError, the older file untouched, no
// scratch or partial file left and no file left open.
TEST_F(XlsxSheetWriterTest, RunningOutOfRoomFailsCleanlyAtEveryStage) {
    struct Case {
        const char* stage;
        int rows;
        rlim_t limit;
        bool duringFinish;
        const char* reason;
    };
    // A row takes some 170 bytes of sheet data; the workbook's other parts some 5 KiB zipped.
    const std::vector<Case> cases = {
        {"rows", 50000, 64 * 1024, false, "cannot write the scratch data of"},
        {"last rows", 20, 1024, true, "cannot write the scratch data of"},
        {"workbook", 15, 4 * 1024, true, "cannot write the spreadsheet"},
    };
    writeFile(book(), "an older workbook");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const std::size_t files = openFileCount();
        std::string message;
        bool finishing = false;
        {
            const FileSizeLimit limit(c.limit);
            try {
                XlsxSheetWriter sheet(book());
                XlsxRow row;
                for (int i = 0; i < c.rows; ++i) {
                    row.clear();
                    row.text("ENSAIO 17").number(i).text("00:00:05").number(1.0 + i * 1e-3);
                    sheet.appendRow(row);
                }
                finishing = true;
                sheet.finish();
            } catch (const FileSystemError& error) {
                message = error.what();
            }
        }
        ASSERT_FALSE(message.empty()) << "the workbook was written in spite of the limit";
        EXPECT_EQ(finishing, c.duringFinish) << message;
        EXPECT_EQ(message.rfind(c.reason, 0), 0u) << message;
        EXPECT_NE(message.find(book().string()), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"book.xlsx"});
        EXPECT_EQ(contentOf(book()), "an older workbook");
        EXPECT_EQ(openFileCount(), files);
    }
}

// libxlsxwriter leaves a sheet's scratch file open when closing fails before it reads it, and
// an unlinked file that stays open keeps its disk space until the program ends. Here no file can
// be opened at the end (the process is out of file handles), which fails that early.
TEST_F(XlsxSheetWriterTest, AWorkbookThatCannotBeAssembledLeavesNoFileOpen) {
    const std::size_t files = openFileCount();
    std::string message;
    {
        XlsxSheetWriter sheet(book());
        XlsxRow row;
        row.text("ENSAIO 17").number(1.0);
        sheet.appendRow(row);

        rlimit previous{};
        getrlimit(RLIMIT_NOFILE, &previous);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit none = previous;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &none);
        try {
            sheet.finish();
        } catch (const FileSystemError& error) {
            message = error.what();
        }
        setrlimit(RLIMIT_NOFILE, &previous);
    }
    EXPECT_EQ(message.rfind("cannot write the spreadsheet " + book().string(), 0), 0u) << message;
    EXPECT_TRUE(folderEntries(folder()).empty());
    EXPECT_EQ(openFileCount(), files);
}

// A small tmpfs, filled to a little less than a workbook needs. libxlsxwriter ignores the
// failed writes of its own scratch files, so on a nearly full disk it used to zip a sheet cut in
// the middle of a tag and report success. Filled to every level from full to enough, the writer
// either fails with no file left, or writes a workbook that an independent reader opens whole.
TEST_F(XlsxSheetWriterTest, ANearlyFullDiskGivesAWholeWorkbookOrAFailureAndNoFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const fs::path mount = folder() / "small";
    fs::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mount};

    // About 180 rows of a megohmmeter export: some 90 KB of sheet, 12 KB zipped.
    std::vector<Row> rows;
    for (int i = 0; i < 180; ++i) {
        rows.push_back({text("ENSAIO " + std::to_string(i / 60)), number(i % 60 + 1),
                        text("00:00:" + std::to_string(10 + i % 50)), number(1.0 + i * 0.125),
                        number(123456.789 * (i + 1)), number(0.0012 * i), number(1.6),
                        number(2.1), number(0.5), number(1e-9 * i)});
    }
    const fs::path target = mount / "export.xlsx";
    int failures = 0;
    int successes = 0;
    for (std::uint64_t room = 0; room <= 384 * 1024; room += 16 * 1024) {
        SCOPED_TRACE("room " + std::to_string(room));
        fs::remove_all(mount / "filler");
        fs::remove(target);
        struct statvfs space {};
        ASSERT_EQ(::statvfs(mount.c_str(), &space), 0);
        const std::uint64_t available = std::uint64_t(space.f_bavail) * space.f_frsize;
        {
            std::ofstream filler(mount / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            for (std::uint64_t left = available > room ? available - room : 0; left > 0;) {
                const std::uint64_t size = std::min<std::uint64_t>(left, block.size());
                filler.write(block.data(), static_cast<std::streamsize>(size));
                left -= size;
            }
        }
        try {
            writeWorkbook(target, rows);
        } catch (const FileSystemError& error) {
            ++failures;
            const std::string message = error.what();
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(folderEntries(mount), std::vector<std::string>{"filler"}) << message;
            continue;
        }
        ++successes;
        fs::remove(mount / "filler");
        const xlsxdump::Sheet sheet = readOnlySheet(target);
        ASSERT_EQ(sheet.rows.size(), rows.size());
        EXPECT_EQ(sheet.rows.back(), rows.back());
    }
    EXPECT_GT(failures, 0) << "the disk never ran out: the test shows nothing";
    EXPECT_GT(successes, 0) << "the disk never had room: the test shows nothing";
}

TEST_F(XlsxSheetWriterTest, TheSheetEndsAtItsLastRow) {
    XlsxSheetWriter sheet(book());
    XlsxRow row;
    row.text("first");
    sheet.appendRow(row);
    const XlsxRow nothing;
    while (sheet.rowCount() < XlsxSheetWriter::kMaxRows - 1) {
        sheet.appendRow(nothing);
    }
    row.clear();
    row.number(7.0);
    sheet.appendRow(row);
    EXPECT_THROW(sheet.appendRow(row), ArgumentError);
    sheet.finish();

    const xlsxdump::Sheet read = readOnlySheet(book());
    EXPECT_EQ(read.rowNumbers, (std::vector<std::uint32_t>{1, XlsxSheetWriter::kMaxRows}));
    EXPECT_EQ(read.rows, (std::vector<Row>{{text("first")}, {number(7.0)}}));
}

TEST_F(XlsxSheetWriterTest, TheSheetEndsAtItsLastColumn) {
    XlsxSheetWriter sheet(book());
    XlsxRow widest;
    for (std::uint32_t i = 1; i < XlsxSheetWriter::kMaxColumns; ++i) {
        widest.empty();
    }
    widest.number(7.0);
    sheet.appendRow(widest);
    widest.number(8.0);
    EXPECT_THROW(sheet.appendRow(widest), ArgumentError);
    sheet.finish();

    const xlsxdump::Sheet read = readOnlySheet(book());
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].size(), XlsxSheetWriter::kMaxColumns);
    EXPECT_EQ(read.rows[0].back(), number(7.0));
}

TEST_F(XlsxSheetWriterTest, AFinishedWriterTakesNoMoreRows) {
    XlsxSheetWriter sheet(book());
    sheet.finish();
    EXPECT_THROW(sheet.appendRow(XlsxRow()), StateError);
    EXPECT_THROW(sheet.finish(), StateError);
    EXPECT_TRUE(readOnlySheet(book()).rows.empty());
}

}  // namespace
}  // namespace zelmor
