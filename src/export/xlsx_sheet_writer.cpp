#include "export/xlsx_sheet_writer.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <utility>

#include <xlsxwriter.h>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

// Switches the calling thread to the "C" locale while libxlsxwriter prints numbers, so that a
// decimal comma of the process's locale never reaches the file. Only this thread is affected.
class CLocaleScope {
public:
    CLocaleScope() : _previous(::uselocale(cLocale())) {}
    ~CLocaleScope() { ::uselocale(_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale() {
        static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return locale;
    }

    locale_t _previous;
};

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : std::string("unknown error");
}

// Whether errno after a failed workbook_close can be trusted to say why. libxlsxwriter reports
// its own codes, and errno may meanwhile hold a leftover of a call that went well (stdio asks
// isatty on a file's first write); these values only ever come from a write that failed.
bool isWriteFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
}

// "B7" for row 6, column 1 (both from 0), for messages.
std::string cellName(std::uint32_t row, std::uint32_t column) {
    std::string letters;
    for (std::uint32_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

std::string folderText(const std::filesystem::path& folder) {
    return folder.empty() ? std::string(".") : folder.string();
}

// A new, empty file beside `path` with a name nobody else uses: a dot (hidden in folder
// listings), the final name and a random part. Created with O_EXCL and the usual permissions
// (0666 less the umask), which the workbook keeps when it is renamed into place.
int createPartFile(const std::filesystem::path& path, std::filesystem::path& partPath) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path folder = path.parent_path();
    int error = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.part",
                      static_cast<unsigned long long>(random()));
        partPath = folder / ("." + path.filename().string() + suffix);
        int fd = -1;
        do {
            fd = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            return fd;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    throw FileSystemError("cannot create the spreadsheet in " + folderText(folder) + ": " +
                          systemReason(error));
}

}  // namespace

XlsxRow::Cell& XlsxRow::next() {
    if (_used == _cells.size()) {
        _cells.emplace_back();
    }
    return _cells[_used++];
}

XlsxRow& XlsxRow::text(std::string_view value) {
    Cell& cell = next();
    cell.type = CellType::text;
    cell.text.assign(value);
    return *this;
}

XlsxRow& XlsxRow::number(double value) {
    Cell& cell = next();
    cell.type = CellType::number;
    cell.number = value;
    return *this;
}

XlsxRow& XlsxRow::empty() {
    next().type = CellType::empty;
    return *this;
}

XlsxSheetWriter::XlsxSheetWriter(std::filesystem::path path) : _path(std::move(path)) {
    if (!_path.has_filename()) {
        throw ArgumentError("a spreadsheet needs a file name, not the folder " + _path.string());
    }
    _partFd = createPartFile(_path, _partPath);
    _scratchFolder = folderText(_path.parent_path());
    try {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = _scratchFolder.data();
        const CLocaleScope cLocale;
        _workbook = workbook_new_opt(_partPath.c_str(), &options);
        if (_workbook == nullptr) {
            throw std::bad_alloc();
        }
        errno = 0;
        _sheet = workbook_add_worksheet(_workbook, nullptr);
        if (_sheet == nullptr) {
            throw FileSystemError("cannot create a scratch file in " + _scratchFolder + ": " +
                                  systemReason(errno));
        }
    } catch (...) {
        abandon();
        throw;
    }
}

XlsxSheetWriter::~XlsxSheetWriter() {
    abandon();
}

void XlsxSheetWriter::requireOpen() const {
    if (_workbook == nullptr) {
        throw StateError("the spreadsheet " + _path.string() + " is already finished");
    }
}

void XlsxSheetWriter::appendRow(const XlsxRow& row) {
    requireOpen();
    if (_rows >= kMaxRows) {
        throw ArgumentError("a worksheet holds at most " + std::to_string(kMaxRows) + " rows");
    }
    if (row.size() > kMaxColumns) {
        throw ArgumentError("a worksheet holds at most " + std::to_string(kMaxColumns) +
                            " columns, the row has " + std::to_string(row.size()));
    }
    const CLocaleScope cLocale;
    errno = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto column = static_cast<lxw_col_t>(i);
        lxw_error result = LXW_NO_ERROR;
        switch (row.typeAt(i)) {
            case XlsxRow::CellType::text:
                // An empty text is an empty cell.
                result =
                    worksheet_write_string(_sheet, _rows, column, row.textAt(i).c_str(), nullptr);
                break;
            case XlsxRow::CellType::number:
                if (std::isfinite(row.numberAt(i))) {
                    result =
                        worksheet_write_number(_sheet, _rows, column, row.numberAt(i), nullptr);
                }
                break;
            case XlsxRow::CellType::empty:
                break;
        }
        if (result == LXW_ERROR_MEMORY_MALLOC_FAILED) {
            throw std::bad_alloc();
        }
        if (result != LXW_NO_ERROR) {
            throw ArgumentError("cannot write cell " + cellName(_rows, column) + " of " +
                                _path.string() + ": " + lxw_strerror(result));
        }
    }
    ++_rows;
    // Starting a row writes the previous one to the scratch file; a full disk shows here, long
    // before the workbook is put together.
    checkScratchFile();
}

void XlsxSheetWriter::checkScratchFile() {
    if (::ferror_unlocked(_sheet->optimize_tmpfile) != 0) {
        failWrite("cannot write the scratch data of", errno);
    }
}

void XlsxSheetWriter::failWrite(const std::string& what, int error) {
    const std::string message = what + " " + _path.string() + ": " + systemReason(error);
    abandon();
    throw FileSystemError(message);
}

void XlsxSheetWriter::finish() {
    requireOpen();
    {
        const CLocaleScope cLocale;
        errno = 0;
        // The last row is still in memory: write it and flush the scratch file now, where a
        // failure can be seen. libxlsxwriter copies the scratch file into the workbook without
        // checking that every byte of it was ever written.
        lxw_worksheet_write_single_row(_sheet);
        if (std::fflush(_sheet->optimize_tmpfile) != 0) {
            failWrite("cannot write the scratch data of", errno);
        }
        checkScratchFile();

        // When closing fails early, libxlsxwriter frees the workbook but leaves the scratch file
        // open; an unlinked file that stays open keeps its disk space until the program ends.
        // Note which file it is so that it can be closed if it is still there afterwards.
        const int scratchFd = ::fileno(_sheet->optimize_tmpfile);
        struct stat scratch {};
        const bool scratchKnown = ::fstat(scratchFd, &scratch) == 0;

        errno = 0;
        const lxw_error closed = workbook_close(_workbook);
        const int closeError = errno;
        _workbook = nullptr;
        _sheet = nullptr;
        if (closed != LXW_NO_ERROR) {
            struct stat now {};
            if (scratchKnown && ::fstat(scratchFd, &now) == 0 && now.st_dev == scratch.st_dev &&
                now.st_ino == scratch.st_ino && now.st_nlink == 0) {
                ::close(scratchFd);
            }
            std::string message =
                "cannot write the spreadsheet " + _path.string() + ": " + lxw_strerror(closed);
            if (isWriteFailure(closeError)) {
                message += " (" + systemReason(closeError) + ")";
            }
            abandon();
            throw FileSystemError(message);
        }
    }
    if (::fdatasync(_partFd) != 0) {
        failWrite("cannot flush the spreadsheet", errno);
    }
    const int fd = std::exchange(_partFd, -1);
    if (::close(fd) != 0) {
        failWrite("cannot write the spreadsheet", errno);
    }
    if (::rename(_partPath.c_str(), _path.c_str()) != 0) {
        failWrite("cannot put the spreadsheet in place at", errno);
    }
    _partPath.clear();
}

void XlsxSheetWriter::abandon() noexcept {
    if (_workbook != nullptr) {
        // lxw_workbook_free does not close the scratch file of a constant-memory sheet.
        if (_sheet != nullptr && _sheet->optimize_tmpfile != nullptr) {
            std::fclose(_sheet->optimize_tmpfile);
            _sheet->optimize_tmpfile = nullptr;
            _sheet->file = nullptr;
        }
        lxw_workbook_free(_workbook);
        _workbook = nullptr;
        _sheet = nullptr;
    }
    if (_partFd >= 0) {
        ::close(_partFd);
        _partFd = -1;
    }
    if (!_partPath.empty()) {
        ::unlink(_partPath.c_str());
        _partPath.clear();
    }
}

}  // namespace zelmor
