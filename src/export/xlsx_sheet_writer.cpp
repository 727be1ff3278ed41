#include "export/xlsx_sheet_writer.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string_view>
#include <vector>
#include <utility>

#include <zlib.h>

#include "export/xlsxwriter_library.h"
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


// --- Reading the written workbook back ---
//
// libxlsxwriter writes every part of the workbook (the sheet, the styles, the relations) to a
// scratch file and then copies that file into the zip, but it checks none of the writes to the
// scratch file. On a full disk a part is cut short, the zip around it is sound, and
// workbook_close reports success: a spreadsheet program then refuses the file. So the written
// zip is read back before it is put in place: every entry is inflated and checked against its
// checksum and length, and every XML part must end with the closing tag of its root element.

std::uint32_t u16At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t u32At(const std::uint8_t* p) {
    return u16At(p) | u16At(p + 2) << 16;
}

// Reads exactly `size` bytes at `offset`, or returns an explanation.
std::string readAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::strerror(errno);
        }
        if (n == 0) {
            return "the file ends early";
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// Follows the tags of an XML part as its bytes come: every element must be closed in order and
// the document must end with its root closed. A part cut short, or with a piece missing in the
// middle (stdio drops a buffer it could not write and goes on), breaks this. It also counts the
// rows and cells, which the sheet's part must hold exactly as many of as were written: a piece
// missing between two rows leaves the tags in order but loses rows.
class XmlShape {
public:
    void feed(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count && _problem.empty(); ++i) {
            const char c = static_cast<char>(bytes[i]);
            if (!_inTag) {
                if (c == '<') {
                    _inTag = true;
                    _tag.clear();
                    _last = 0;
                } else if (_closed && !std::isspace(static_cast<unsigned char>(c))) {
                    _problem = "text after the end of the document";
                }
                continue;
            }
            if (_quote != 0) {
                _quote = c == _quote ? 0 : _quote;
                continue;
            }
            if (c == '"' || c == '\'') {
                _quote = c;
            } else if (c == '<') {
                _problem = "a tag inside a tag";
            } else if (c == '>') {
                _inTag = false;
                tag();
                continue;
            }
            if (_tag.size() < 128) {
                _tag.push_back(c);
            }
            if (!std::isspace(static_cast<unsigned char>(c))) {
                _last = c;
            }
        }
    }

    // What is wrong with the whole part, or empty.
    std::string finish() const {
        if (!_problem.empty()) {
            return _problem;
        }
        if (!_closed || _inTag) {
            return "it is cut short";
        }
        return {};
    }

    std::uint64_t rows() const { return _rows; }
    std::uint64_t cells() const { return _cells; }

private:
    void tag() {
        if (_tag.empty() || _tag.front() == '?' || _tag.front() == '!') {
            return;  // the declaration
        }
        if (_closed) {
            _problem = "an element after the end of the document";
            return;
        }
        if (_tag.front() == '/') {
            const std::string name = nameOf(1);
            if (_open.empty() || _open.back() != name) {
                _problem = "</" + name + "> closes " +
                           (_open.empty() ? std::string("nothing") : "<" + _open.back() + ">");
                return;
            }
            _open.pop_back();
            _closed = _open.empty();
            return;
        }
        const std::string name = nameOf(0);
        _rows += name == "row" ? 1 : 0;
        _cells += name == "c" ? 1 : 0;
        if (_last == '/') {
            _closed = _open.empty();
        } else {
            _open.push_back(name);
        }
    }

    std::string nameOf(std::size_t from) const {
        const std::size_t end = _tag.find_first_of(" \t\r\n/", from);
        return _tag.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }

    std::vector<std::string> _open;
    std::string _tag;
    std::string _problem;
    std::uint64_t _rows = 0;
    std::uint64_t _cells = 0;
    char _quote = 0;
    char _last = 0;
    bool _inTag = false;
    bool _closed = false;
};

// What the sheet's part must hold.
struct SheetContent {
    std::string entry;
    std::uint64_t rows;
    std::uint64_t cells;
};

// Inflates one entry and checks it; returns what is wrong, or empty.
std::string checkEntry(int fd, std::uint64_t dataOffset, std::uint32_t method,
                       std::uint64_t packedSize, std::uint64_t size, std::uint32_t crc,
                       const std::string& name, const std::vector<SheetContent>& sheets) {
    constexpr std::size_t kChunk = 1 << 16;
    const bool xml = name.ends_with(".xml") || name.ends_with(".rels");
    std::vector<std::uint8_t> in(kChunk);
    std::vector<std::uint8_t> out(kChunk);
    XmlShape shape;
    std::uint64_t produced = 0;
    uLong sum = ::crc32(0L, Z_NULL, 0);
    const auto take = [&](const std::uint8_t* bytes, std::size_t count) {
        sum = ::crc32(sum, bytes, static_cast<uInt>(count));
        produced += count;
        if (xml) {
            shape.feed(bytes, count);
        }
    };
    z_stream stream{};
    if (method == 8 && ::inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return "cannot start inflating " + name;
    }
    std::string problem;
    int status = Z_OK;
    for (std::uint64_t read = 0; read < packedSize && problem.empty();) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, packedSize - read));
        problem = readAt(fd, dataOffset + read, in.data(), count);
        if (!problem.empty()) {
            break;
        }
        read += count;
        if (method == 0) {
            take(in.data(), count);
            continue;
        }
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(count);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = ::inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                problem = name + " does not inflate";
                break;
            }
            take(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    }
    if (method == 8) {
        ::inflateEnd(&stream);
        if (problem.empty() && status != Z_STREAM_END) {
            problem = name + " ends before its compressed data does";
        }
    }
    if (!problem.empty()) {
        return problem;
    }
    if (produced != size || sum != crc) {
        return name + " does not match its checksum";
    }
    if (xml) {
        if (const std::string broken = shape.finish(); !broken.empty()) {
            return name + " is broken: " + broken;
        }
    }
    const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const SheetContent& one) { return one.entry == name; });
    if (sheet != sheets.end() && (shape.rows() != sheet->rows || shape.cells() != sheet->cells)) {
        return name + " holds " + std::to_string(shape.rows()) + " rows and " +
               std::to_string(shape.cells()) + " cells instead of " + std::to_string(sheet->rows) +
               " and " + std::to_string(sheet->cells);
    }
    return {};
}

// Reads the zip at `path` back as a spreadsheet program would; returns what is wrong, or empty.
std::string checkWorkbook(const std::filesystem::path& path, const std::vector<SheetContent>& sheets) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::string("cannot open it again: ") + std::strerror(errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::strerror(errno);
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // The end-of-central-directory record: 22 bytes and a comment of up to 65535.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 22 + 65535));
    if (tailSize < 22) {
        return "the file is too short to be a zip";
    }
    std::vector<std::uint8_t> tail(tailSize);
    if (std::string problem = readAt(fd, fileSize - tailSize, tail.data(), tailSize); !problem.empty()) {
        return problem;
    }
    std::size_t end = tailSize - 22 + 1;
    do {
        --end;
    } while (end > 0 && u32At(&tail[end]) != 0x06054b50);
    if (u32At(&tail[end]) != 0x06054b50) {
        return "its zip directory is missing";
    }
    const std::uint32_t entries = u16At(&tail[end + 10]);
    const std::uint64_t directorySize = u32At(&tail[end + 12]);
    const std::uint64_t directoryOffset = u32At(&tail[end + 16]);
    if (entries == 0 || directoryOffset + directorySize > fileSize - tailSize + end) {
        return "its zip directory is damaged";
    }
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(directorySize));
    if (std::string problem = readAt(fd, directoryOffset, directory.data(), directory.size());
        !problem.empty()) {
        return problem;
    }
    bool contentTypes = false;
    std::size_t sheetsFound = 0;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (at + 46 > directory.size() || u32At(&directory[at]) != 0x02014b50) {
            return "its zip directory is damaged";
        }
        const std::uint8_t* entry = &directory[at];
        const std::uint32_t method = u16At(entry + 10);
        const std::uint32_t crc = u32At(entry + 16);
        const std::uint64_t packedSize = u32At(entry + 20);
        const std::uint64_t size = u32At(entry + 24);
        const std::size_t nameLength = u16At(entry + 28);
        const std::size_t skip = nameLength + u16At(entry + 30) + u16At(entry + 32);
        const std::uint64_t localOffset = u32At(entry + 42);
        if (at + 46 + skip > directory.size() || (method != 0 && method != 8)) {
            return "its zip directory is damaged";
        }
        const std::string name(reinterpret_cast<const char*>(entry + 46), nameLength);
        contentTypes = contentTypes || name == "[Content_Types].xml";
        sheetsFound += static_cast<std::size_t>(
            std::count_if(sheets.begin(), sheets.end(),
                          [&](const SheetContent& one) { return one.entry == name; }));
        at += 46 + skip;

        std::uint8_t local[30];
        if (std::string problem = readAt(fd, localOffset, local, sizeof local); !problem.empty()) {
            return problem;
        }
        if (u32At(local) != 0x04034b50) {
            return "the zip entry " + name + " is damaged";
        }
        const std::uint64_t dataOffset = localOffset + 30 + u16At(local + 26) + u16At(local + 28);
        if (dataOffset + packedSize > directoryOffset) {
            return "the zip entry " + name + " is damaged";
        }
        if (std::string problem =
                checkEntry(fd, dataOffset, method, packedSize, size, crc, name, sheets);
            !problem.empty()) {
            return problem;
        }
    }
    if (!contentTypes || sheetsFound != sheets.size()) {
        return (contentTypes ? std::string("a worksheet") : std::string("[Content_Types].xml")) +
               " is missing";
    }
    return {};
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
    // Before the part file exists: a library that cannot be loaded leaves nothing behind.
    _lxw = &XlsxWriterLibrary::get();
    _partFd = createPartFile(_path, _partPath);
    _scratchFolder = folderText(_path.parent_path());
    try {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = _scratchFolder.data();
        const CLocaleScope cLocale;
        _workbook = _lxw->workbook_new_opt(_partPath.c_str(), &options);
        if (_workbook == nullptr) {
            throw std::bad_alloc();
        }
        errno = 0;
        _sheet = _lxw->workbook_add_worksheet(_workbook, nullptr);
        if (_sheet == nullptr) {
            throw FileSystemError("cannot create a scratch file in " + _scratchFolder + ": " +
                                  systemReason(errno));
        }
        _sheets.push_back(_sheet);
    } catch (...) {
        abandon();
        throw;
    }
}

void XlsxSheetWriter::startSheet(std::string_view name) {
    requireOpen();
    const std::string title(name);
    const CLocaleScope cLocale;
    errno = 0;
    // The sheet so far is complete: its last row goes to its scratch file now, where a failure
    // can still be told apart from the next sheet's.
    _lxw->lxw_worksheet_write_single_row(_sheet);
    if (std::fflush(_sheet->optimize_tmpfile) != 0) {
        failWrite("cannot write the scratch data of", errno);
    }
    checkScratchFile();
    _finished.push_back({"xl/worksheets/sheet" + std::to_string(_sheets.size()) + ".xml",
                         _rowsWithCells, _cells});
    errno = 0;
    lxw_worksheet* sheet = _lxw->workbook_add_worksheet(_workbook, title.c_str());
    if (sheet == nullptr) {
        const std::string message = "cannot add the sheet \"" + title + "\" to " +
                                    _path.string() + ": " + systemReason(errno);
        abandon();
        throw FileSystemError(message);
    }
    _sheet = sheet;
    _sheets.push_back(sheet);
    _rows = 0;
    _rowsWithCells = 0;
    _cells = 0;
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
    const std::uint64_t cellsBefore = _cells;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto column = static_cast<lxw_col_t>(i);
        lxw_error result = LXW_NO_ERROR;
        switch (row.typeAt(i)) {
            case XlsxRow::CellType::text:
                // An empty text is an empty cell.
                result =
                    _lxw->worksheet_write_string(_sheet, _rows, column, row.textAt(i).c_str(),
                                                 nullptr);
                _cells += row.textAt(i).empty() ? 0 : 1;
                break;
            case XlsxRow::CellType::number:
                if (std::isfinite(row.numberAt(i))) {
                    result =
                        _lxw->worksheet_write_number(_sheet, _rows, column, row.numberAt(i),
                                                     nullptr);
                    ++_cells;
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
                                _path.string() + ": " + _lxw->lxw_strerror(result));
        }
    }
    ++_rows;
    _rowsWithCells += _cells > cellsBefore ? 1 : 0;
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
        _lxw->lxw_worksheet_write_single_row(_sheet);
        if (std::fflush(_sheet->optimize_tmpfile) != 0) {
            failWrite("cannot write the scratch data of", errno);
        }
        checkScratchFile();

        // When closing fails early, libxlsxwriter frees the workbook but leaves the scratch file
        // open; an unlinked file that stays open keeps its disk space until the program ends.
        // Note which file it is so that it can be closed if it is still there afterwards.
        struct Scratch {
            int fd;
            struct stat status;
            bool known;
        };
        std::vector<Scratch> scratches;
        for (lxw_worksheet* sheet : _sheets) {
            Scratch scratch{::fileno(sheet->optimize_tmpfile), {}, false};
            scratch.known = ::fstat(scratch.fd, &scratch.status) == 0;
            scratches.push_back(scratch);
        }

        errno = 0;
        const lxw_error closed = _lxw->workbook_close(_workbook);
        const int closeError = errno;
        _workbook = nullptr;
        _sheet = nullptr;
        _sheets.clear();
        if (closed != LXW_NO_ERROR) {
            for (const Scratch& scratch : scratches) {
                struct stat now {};
                if (scratch.known && ::fstat(scratch.fd, &now) == 0 &&
                    now.st_dev == scratch.status.st_dev && now.st_ino == scratch.status.st_ino &&
                    now.st_nlink == 0) {
                    ::close(scratch.fd);
                }
            }
            std::string message =
                "cannot write the spreadsheet " + _path.string() + ": " +
                _lxw->lxw_strerror(closed);
            if (isWriteFailure(closeError)) {
                message += " (" + systemReason(closeError) + ")";
            }
            abandon();
            throw FileSystemError(message);
        }
    }
    std::vector<SheetContent> sheets;
    for (const SheetTally& done : _finished) sheets.push_back({done.entry, done.rows, done.cells});
    sheets.push_back({"xl/worksheets/sheet" + std::to_string(sheets.size() + 1) + ".xml",
                      _rowsWithCells, _cells});
    if (const std::string problem = checkWorkbook(_partPath, sheets); !problem.empty()) {
        const std::string message = "cannot write the spreadsheet " + _path.string() +
                                    ": the written workbook does not read back (" + problem +
                                    "); a scratch file could not be written, is the disk full?";
        abandon();
        throw FileSystemError(message);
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
        for (lxw_worksheet* sheet : _sheets) {
            if (sheet->optimize_tmpfile != nullptr) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
                sheet->file = nullptr;
            }
        }
        _lxw->lxw_workbook_free(_workbook);
        _workbook = nullptr;
        _sheet = nullptr;
        _sheets.clear();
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
