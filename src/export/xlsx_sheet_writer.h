#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

namespace zelmor {

struct XlsxWriterLibrary;

// The cells of one row, filled column by column and handed to XlsxSheetWriter::appendRow. The
// row keeps its texts in buffers of its own that clear() empties without freeing, so a row
// object reused for a million rows allocates only for the first few.
class XlsxRow {
public:
    enum class CellType : std::uint8_t { empty, text, number };

    void clear() noexcept { _used = 0; }
    std::size_t size() const noexcept { return _used; }

    // Texts are UTF-8 and end at their first NUL byte (our texts hold none).
    XlsxRow& text(std::string_view value);
    XlsxRow& number(double value);
    XlsxRow& empty();

    CellType typeAt(std::size_t column) const { return _cells[column].type; }
    const std::string& textAt(std::size_t column) const { return _cells[column].text; }
    double numberAt(std::size_t column) const { return _cells[column].number; }

private:
    struct Cell {
        CellType type = CellType::empty;
        double number = 0.0;
        std::string text;
    };
    Cell& next();

    std::vector<Cell> _cells;  // grows to the widest row; only the first _used count
    std::size_t _used = 0;
};

// Writes worksheets of text and number cells into an XLSX workbook, row after row from row 1.
//
// The workbook is built in constant-memory mode: each row goes to a scratch file as soon as the
// next one starts, so memory stays flat however many rows there are, and rows can only be
// appended. The scratch files live in the destination folder (not in /tmp, which may be memory),
// so a folder without room fails here rather than later.
//
// Nothing appears under the destination's name before finish() succeeds: the workbook is written
// to a hidden file beside it, flushed to the disk and then renamed over the destination, which
// replaces a file of that name in one step. When anything fails, or the writer is destroyed
// before finish(), the hidden file is removed and the destination is left as it was. Every
// failure of the file system is a FileSystemError whose one-line message names the file or
// folder and gives the system's reason.
//
// One writer belongs to one thread at a time. It formats numbers in the "C" locale of its own
// thread whatever the process's locale is (libxlsxwriter prints numbers with printf, which would
// write "1,5" under a Portuguese LC_NUMERIC and break the file).
class XlsxSheetWriter {
public:
    // The sheet limits of the file format.
    static constexpr std::uint32_t kMaxRows = 1'048'576;
    static constexpr std::uint32_t kMaxColumns = 16'384;

    // Starts a workbook that finish() puts at `path`. The folder must exist and be writable.
    explicit XlsxSheetWriter(std::filesystem::path path);
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter&) = delete;
    XlsxSheetWriter& operator=(const XlsxSheetWriter&) = delete;

    // Writes `row` as the next row (the first call writes row 1). A row wider than the sheet,
    // or one past its last row, is an ArgumentError. A number that is not finite (NaN or an
    // infinity) is written as an empty cell: the file format has no number for it, and an empty
    // cell is what every spreadsheet reads as "no value" without mistaking it for a text.
    // Numbers keep 16 significant digits (libxlsxwriter's "%.16g"; spreadsheets show 15). An
    // empty text is an empty cell too.
    void appendRow(const XlsxRow& row);

    // Ends the sheet written so far and starts the next one, named `name` (at most 31
    // characters, none of []:*?/\); further rows go to it from its row 1. The first sheet is
    // "Sheet1".
    void startSheet(std::string_view name);

    // Rows written so far to the current sheet.
    std::uint32_t rowCount() const noexcept { return _rows; }
    const std::filesystem::path& path() const noexcept { return _path; }

    // Completes the workbook and puts it at path(). Call once; afterwards the writer is spent.
    void finish();

private:
    void abandon() noexcept;
    void requireOpen() const;
    [[noreturn]] void failWrite(const std::string& what, int error);
    void checkScratchFile();

    std::filesystem::path _path;
    std::filesystem::path _partPath;
    std::string _scratchFolder;  // libxlsxwriter keeps a pointer to it
    int _partFd = -1;
    const XlsxWriterLibrary* _lxw = nullptr;  // set before any workbook exists
    lxw_workbook* _workbook = nullptr;
    lxw_worksheet* _sheet = nullptr;  // the one rows go to
    // Every sheet, for their scratch files; and what each ended one must read back as.
    std::vector<lxw_worksheet*> _sheets;
    struct SheetTally {
        std::string entry;
        std::uint64_t rows;
        std::uint64_t cells;
    };
    std::vector<SheetTally> _finished;
    std::uint32_t _rows = 0;
    // What the sheet holds, to check the written workbook against: rows without a value are
    // not written at all.
    std::uint64_t _rowsWithCells = 0;
    std::uint64_t _cells = 0;
};

}  // namespace zelmor
