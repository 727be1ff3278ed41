#include "core/storage/box.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include <QLoggingCategory>
#include <QString>

#include "core/helpers/regular_file.h"
#include "core/storage/box_frame.h"
#include "core/storage/damaged_copies.h"

Q_LOGGING_CATEGORY(lcBox, "zelmor.storage.box")

namespace zelmor {

namespace fs = std::filesystem;

namespace {

QString qPath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::string systemReason(int error) {
    return std::strerror(error);
}

[[noreturn]] void throwStorage(const std::string& what, const fs::path& path, int error) {
    throw StorageError("cannot " + what + " " + path.string() + ": " + systemReason(error));
}

[[noreturn]] void throwWrite(const fs::path& path, int error) {
    throw BoxWriteError("cannot write to " + path.string() + ": " + systemReason(error), error);
}

int openRetrying(const fs::path& path, int flags, mode_t mode = 0644) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void closeQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);  // no retry on EINTR: on Linux the descriptor is gone either way
        fd = -1;
    }
}

// Returns 0 or the errno of the failure.
int truncateRetrying(int fd, std::uint64_t length) {
    while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes all of `bytes` at `offset`, through short writes and interruptions. Returns 0 or the
// errno of the failure; `written` tells how far it got.
int writeAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset,
               std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;  // a regular file that accepts nothing will not accept more on a retry
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file. Returns the count read,
// or -1 with errno set.
ssize_t readAllAt(int fd, std::uint8_t* out, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::uint32_t littleEndianU32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// An upper bound of the number of keys in a file, from its length fields alone, so that the
// table is sized once at open instead of growing through a dozen rehashes.
std::size_t frameCountBound(std::span<const std::uint8_t> bytes) {
    std::size_t count = 0;
    std::size_t position = 0;
    while (bytes.size() - position >= 4) {
        const std::uint32_t length = littleEndianU32(bytes.subspan(position, 4));
        if (length < BoxFormat::kMinFrameLength || length > bytes.size() - position) {
            break;
        }
        ++count;
        position += length;
    }
    return count;
}

// The copies of damaged versions of the box file `file`, beside it.
DamagedCopies damagedCopiesOf(const fs::path& file) {
    return DamagedCopies(file.parent_path(), file.filename().native() + ".damaged-");
}

// Boxes this process has open, by box file path. A second Box on the same file would keep its
// own write position and overwrite the first one's frames.
std::mutex gOpenMutex;
std::set<std::string>& openBoxes() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

std::string Box::fileStem(std::string_view name) {
    if (name.empty() || !isValidUtf8(name)) {
        throw ArgumentError("a box name must be a non-empty UTF-8 text");
    }
    const std::string stem =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
    if (stem == "." || stem == ".." || stem.find('/') != std::string::npos ||
        stem.find('\0') != std::string::npos) {
        throw ArgumentError("the box name '" + std::string(name) + "' cannot name a file");
    }
    if (stem.size() + kCompactionExtension.size() > NAME_MAX) {
        throw ArgumentError("the box name '" + std::string(name) + "' is too long for a file name");
    }
    return stem;
}

std::unique_ptr<Box> Box::open(const fs::path& directory, std::string_view name) {
    std::string stem = fileStem(name);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        throw StorageError("cannot make the folder " + directory.string() + ": " + error.message());
    }
    fs::path folder = fs::weakly_canonical(fs::absolute(directory), error);
    if (error) {
        folder = fs::absolute(directory);
    }
    // The destructor undoes whatever part of the opening succeeded.
    std::unique_ptr<Box> box(new Box(std::move(folder), std::move(stem)));
    box->followLink();
    box->claimInProcess();
    // The lock comes before any file of the box is touched: while another process has the box
    // open, its compaction file may be the one it is writing right now.
    box->takeLock();
    box->recoverCompaction();
    box->openFile();
    box->load();
    if (box->_skippedInFile) {
        // Right away, so that the next start does not find the same frames and copy the file
        // again. Should it fail, it is tried again after every write.
        box->compact();
    }
    return box;
}

Box::Box(fs::path directory, std::string name)
    : _directory(std::move(directory)),
      _name(std::move(name)),
      _path(_directory / (_name + std::string(kFileExtension))),
      _compactionPath(_directory / (_name + std::string(kCompactionExtension))),
      _lockPath(_directory / (_name + std::string(kLockExtension))) {}

Box::~Box() {
    closeQuietly(_fd);
    // Closing the descriptor releases the lock. The lock file itself stays: removing it could let
    // two processes lock two different files of the same name.
    closeQuietly(_lockFd);
    if (_claimed) {
        const std::lock_guard guard(gOpenMutex);
        openBoxes().erase(_path.string());
    }
}

fs::path Box::setAside(const fs::path& boxFile) {
    const DamagedCopies copies = damagedCopiesOf(boxFile);
    const fs::path target = copies.nextName();
    std::error_code error;
    fs::rename(boxFile, target, error);
    if (error) {
        throw StorageError("cannot move " + boxFile.string() + " to " + target.string() + ": " +
                           error.message());
    }
    qCWarning(lcBox).noquote() << "set aside the unreadable box file" << qPath(boxFile) << "as"
                               << qPath(target);
    copies.prune();
    return target;
}

// A box file that is a symbolic link is the box kept elsewhere: the box file and its compaction
// file are the link's target and a file beside it, so that compaction replaces the target and
// the link keeps pointing at the current box. Renaming over the link instead would leave the
// target with stale frames and split the box in two.
void Box::followLink() {
    std::error_code error;
    if (!fs::is_symlink(_path, error)) {
        return;
    }
    const fs::path target = fs::canonical(_path, error);
    if (error) {
        throw StorageError("the box file " + _path.string() +
                           " is a symbolic link that leads nowhere: " + error.message());
    }
    qCInfo(lcBox).noquote() << "the box file" << qPath(_path) << "is a link to" << qPath(target);
    _path = target;
    _compactionPath = target;
    _compactionPath += "c";
}

void Box::claimInProcess() {
    const std::lock_guard guard(gOpenMutex);
    if (!openBoxes().insert(_path.string()).second) {
        throw StateError("the box '" + _name + "' is already open in this program (" +
                         _path.string() + ")");
    }
    _claimed = true;
}

void Box::takeLock() {
    _lockFd = openRetrying(_lockPath, O_RDWR | O_CREAT);
    if (_lockFd < 0) {
        throwStorage("open the lock file", _lockPath, errno);
    }
    // An open-file-description lock: unlike a classic fcntl lock it is not dropped when some other
    // descriptor of the same file is closed in this process, it works on network file systems
    // (where flock() is only emulated), and it conflicts with the classic fcntl locks that other
    // programs take on the file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file
    int result;
    do {
        result = ::fcntl(_lockFd, F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES) {
            throw BoxLockedError("the box '" + _name +
                                 "' is in use by another running copy of the program (" +
                                 _lockPath.string() + " is locked)");
        }
        throwStorage("lock", _lockPath, error);
    }
}

void Box::recoverCompaction() {
    std::error_code error;
    const bool boxExists = fs::exists(_path, error);
    if (error) {
        throw StorageError("cannot look for " + _path.string() + ": " + error.message());
    }
    const bool compactionExists = fs::exists(_compactionPath, error);
    if (error) {
        throw StorageError("cannot look for " + _compactionPath.string() + ": " + error.message());
    }
    if (!compactionExists) {
        return;
    }
    if (boxExists) {
        // Compaction was interrupted before the rename: the box file is still the whole box.
        qCInfo(lcBox) << "removing" << qPath(_compactionPath)
                      << "left by an interrupted compaction";
        if (!fs::remove(_compactionPath, error) && error) {
            throw StorageError("cannot remove " + _compactionPath.string() + ": " +
                               error.message());
        }
    } else {
        qCInfo(lcBox) << "no box file but a compaction file: renaming" << qPath(_compactionPath)
                      << "to" << qPath(_path);
        fs::rename(_compactionPath, _path, error);
        if (error) {
            throw StorageError("cannot rename " + _compactionPath.string() + " to " +
                               _path.string() + ": " + error.message());
        }
    }
}

void Box::openFile() {
    std::string reason;
    std::uint64_t size = 0;
    _fd = openRegularFile(_path, O_RDWR | O_CREAT, reason, size);
    if (_fd < 0) {
        throw StorageError("cannot open " + _path.string() + ": " + reason);
    }
}

void Box::load() {
    struct stat status {};
    if (::fstat(_fd, &status) != 0) {
        throwStorage("read", _path, errno);
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (fileSize > kMaxFileBytes) {
        throw BoxUnreadableError("the box file " + _path.string() + " is " +
                                     std::to_string(fileSize) +
                                     " bytes long, more than a box may hold (" +
                                     std::to_string(kMaxFileBytes) + " bytes)",
                                 _path);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fileSize));
    const ssize_t read = readAllAt(_fd, bytes.data(), bytes.size(), 0);
    if (read < 0) {
        throwStorage("read", _path, errno);
    }
    bytes.resize(static_cast<std::size_t>(read));

    _entries.reserve(frameCountBound(bytes));
    BoxFrameReader reader(bytes);
    BoxFrame frame;
    for (;;) {
        const std::uint64_t offset = reader.position();
        try {
            if (!reader.next(frame)) {
                break;
            }
        } catch (const FormatError& error) {
            // Written whole by some writer, in a form this store does not know: one such frame
            // must not cost the user the rest of the box. The reader stands after it.
            const auto length = static_cast<std::uint32_t>(reader.position() - offset);
            _skipped.push_back(BoxSkippedFrame{offset, length, error.what()});
            qCWarning(lcBox).noquote() << "skipping a frame of" << qPath(_path)
                                       << "that cannot be decoded:" << error.what();
            continue;
        }
        if (frame.value) {
            auto [it, inserted] = _entries.try_emplace(
                std::move(frame.key), std::move(*frame.value), frame.offset, frame.length);
            if (!inserted) {
                it->second = Entry{std::move(*frame.value), frame.offset, frame.length};
                ++_obsolete;
            }
        } else if (_entries.erase(frame.key) > 0) {
            ++_obsolete;
        }
    }
    _writePosition = reader.position();
    _tailCut = !reader.complete();
    _skippedInFile = !_skipped.empty();
    if (_tailCut) {
        qCWarning(lcBox).noquote()
            << "cutting" << qPath(_path) << "at" << _writePosition << "of" << bytes.size()
            << "bytes:" << QString::fromStdString(reader.stopReason());
    }
    if (_tailCut || _skippedInFile) {
        keepDamagedCopy(bytes);
    }
    if (_tailCut) {
        if (const int error = truncateRetrying(_fd, _writePosition)) {
            throwStorage("cut the damaged end of", _path, error);
        }
    }
}

// The frames after a damaged one are not taken back: with its length field in doubt there is no
// safe place to resume, and a stray match inside a text could bring back a key that was deleted.
// They stay in the copy, for whoever needs them. A tail cut by a crash in the middle of a write
// is copied too: which of the two happened cannot be told from the bytes.
void Box::keepDamagedCopy(std::span<const std::uint8_t> bytes) {
    const DamagedCopies copies = damagedCopiesOf(_path);
    const fs::path copy = copies.nextName();
    std::string reason;
    if (!replaceFileContents(copy, bytes, reason)) {
        // Cutting without a copy would throw away what cannot be read; the box is not opened.
        throw StorageError("cannot keep a copy of the damaged box file " + _path.string() +
                           " before repairing it (" + copy.string() + ": " + reason +
                           "); the file is left as it is");
    }
    _damagedCopy = copy;
    qCWarning(lcBox).noquote() << "kept the damaged box file as" << qPath(copy);
    copies.prune();
}

const BoxValue* Box::get(const BoxKey& key) const {
    const auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second.value;
}

std::vector<BoxKey> Box::keys() const {
    std::vector<std::pair<std::uint64_t, const BoxKey*>> byOffset;
    byOffset.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) {
        byOffset.emplace_back(entry.offset, &key);
    }
    std::sort(byOffset.begin(), byOffset.end());
    std::vector<BoxKey> keys;
    keys.reserve(byOffset.size());
    for (const auto& [offset, key] : byOffset) {
        keys.push_back(*key);
    }
    return keys;
}

// Both writes apply their change to the table first, as a reader sees it, and undo it when the
// file refuses the frame.

void Box::put(BoxKey key, BoxValue value) {
    encodeBoxFrame(key, &value, _frame);
    const auto length = static_cast<std::uint32_t>(_frame.size());
    const std::size_t obsoleteBefore = _obsolete;
    std::optional<Entry> previous;
    // The key and value are moved into the table only when the key is new.
    auto [it, inserted] =
        _entries.try_emplace(std::move(key), std::move(value), _writePosition, length);
    if (!inserted) {
        previous.emplace(std::move(it->second));
        it->second = Entry{std::move(value), _writePosition, length};
        ++_obsolete;
    }
    try {
        append(_frame);
    } catch (...) {
        if (inserted) {
            _entries.erase(it);
        } else {
            it->second = std::move(*previous);
        }
        _obsolete = obsoleteBefore;
        throw;
    }
    _writePosition += length;
    compactIfDue();
}

void Box::remove(const BoxKey& key) {
    const auto it = _entries.find(key);
    if (it == _entries.end()) {
        return;
    }
    encodeBoxFrame(key, nullptr, _frame);
    const auto length = static_cast<std::uint32_t>(_frame.size());
    Entry previous = std::move(it->second);
    _entries.erase(it);
    ++_obsolete;
    try {
        append(_frame);
    } catch (...) {
        _entries.try_emplace(key, std::move(previous));
        --_obsolete;
        throw;
    }
    _writePosition += length;
    compactIfDue();
}

void Box::append(std::span<const std::uint8_t> frame) {
    std::size_t written = 0;
    const int error = writeAllAt(_fd, frame, _writePosition, written);
    if (error == 0) {
        return;
    }
    if (written > 0) {
        // A part of the frame reached the file. Cut it, or the next open would stop at it and
        // lose every frame written after it. Should the cut fail too, the next frame is written
        // over it from the same position, and whatever is left after the last frame is cut at
        // the next open.
        if (const int cutError = truncateRetrying(_fd, _writePosition)) {
            qCWarning(lcBox) << "cannot cut a partly written frame from" << qPath(_path) << ":"
                             << std::strerror(cutError);
        }
    }
    throwWrite(_path, error);
}

void Box::compactIfDue() {
    // obsolete / live > 3/20, in integers; with no live keys the ratio counts as infinite.
    if (_skippedInFile ||
        (_obsolete > kCompactionMinObsolete &&
         _obsolete * kCompactionRatioDenominator > _entries.size() * kCompactionRatioNumerator)) {
        compact();
    }
}

void Box::compact() {
    std::vector<Entry*> live;
    live.reserve(_entries.size());
    for (auto& [key, entry] : _entries) {
        live.push_back(&entry);
    }
    std::sort(live.begin(), live.end(),
              [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    int out = openRetrying(_compactionPath, O_RDWR | O_CREAT | O_TRUNC);
    if (out < 0) {
        qCWarning(lcBox) << "compaction of" << qPath(_path) << "not started: cannot create"
                         << qPath(_compactionPath) << ":" << std::strerror(errno);
        return;
    }
    try {
        std::vector<std::uint8_t> buffer;
        buffer.reserve(kCompactionWriteSize);
        std::uint64_t outLength = 0;
        const auto flush = [&] {
            for (std::size_t start = 0; start < buffer.size(); start += kCompactionWriteSize) {
                const std::size_t size = std::min(kCompactionWriteSize, buffer.size() - start);
                std::size_t written = 0;
                if (const int error = writeAllAt(out, std::span(buffer).subspan(start, size),
                                                 outLength, written)) {
                    throwStorage("write", _compactionPath, error);
                }
                outLength += size;
            }
            buffer.clear();
        };
        for (const Entry* entry : live) {
            if (buffer.size() + entry->length > kCompactionWriteSize) {
                flush();
            }
            // A frame larger than one write goes through the buffer alone, in several writes.
            const std::size_t at = buffer.size();
            buffer.resize(at + entry->length);
            const ssize_t read = readAllAt(_fd, buffer.data() + at, entry->length, entry->offset);
            if (read < 0) {
                throwStorage("read", _path, errno);
            }
            if (static_cast<std::size_t>(read) != entry->length) {
                throw StorageError("unexpected end of file in " + _path.string() +
                                   ": the frame at offset " + std::to_string(entry->offset) +
                                   " is not all there");
            }
            // The bytes were read and checked at open or written by us; if they no longer pass
            // the check, something else changed the file, and copying would spread the damage.
            const std::span<const std::uint8_t> frame(buffer.data() + at, entry->length);
            if (littleEndianU32(frame.first(4)) != entry->length ||
                boxChecksum(frame.first(entry->length - 4)) != littleEndianU32(frame.last(4))) {
                throw StorageError("the frame at offset " + std::to_string(entry->offset) + " of " +
                                   _path.string() + " changed on disk");
            }
        }
        flush();
        // The new file must be complete on disk before its name replaces a complete old file;
        // otherwise a power cut soon after could leave the box file empty on file systems that
        // do not order the two themselves.
        int syncResult;
        do {
            syncResult = ::fdatasync(out);
        } while (syncResult != 0 && errno == EINTR);
        if (syncResult != 0) {
            throwStorage("flush", _compactionPath, errno);
        }
        if (::rename(_compactionPath.c_str(), _path.c_str()) != 0) {
            throwStorage("rename " + _compactionPath.string() + " to", _path, errno);
        }
    } catch (const std::exception& error) {
        // The frame of the write that led here is in the file already; the compaction is only
        // housekeeping and is tried again after the next write.
        closeQuietly(out);
        std::error_code ignored;
        fs::remove(_compactionPath, ignored);
        qCWarning(lcBox).noquote() << "compaction of" << qPath(_path)
                                   << "abandoned, the box file is left as it was:" << error.what();
        return;
    }

    // The rename is done: the descriptor of the compaction file is now the box file's, so no
    // reopening can fail here. The folder is not synced: should a power cut undo the rename, the
    // old box file is back whole and the compaction file is dropped at the next open, and what
    // was appended since is lost as any frame not yet on disk would be.
    closeQuietly(_fd);
    _fd = out;
    std::uint64_t offset = 0;
    for (Entry* entry : live) {
        entry->offset = offset;
        offset += entry->length;
    }
    _writePosition = offset;
    _obsolete = 0;
    _skippedInFile = false;
}

}  // namespace zelmor
