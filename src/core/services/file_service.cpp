#include "core/services/file_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QString>

#include "core/storage/documents_folder.h"
#include "domain/helpers/random_helper.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

namespace fs = std::filesystem;

Q_LOGGING_CATEGORY(lcFiles, "zelmor.files")

FileService& FileService::instance() {
    static FileService* service = new FileService(DocumentsFolder::path());
    return *service;
}

FileService::FileService(fs::path documentsFolder) : _appDocDir(std::move(documentsFolder)) {
    _testsPath = _appDocDir / "Zelmor" / "Tests";
}

void FileService::init() {
    if (_started) return;
    _started = true;
    if (!isFolderExist(_testsPath)) {
        const ResponseStatusModel created = createFolder(_testsPath);
        if (!created.isSuccess()) {
            qCWarning(lcFiles).noquote()
                << "The tests folder" << QString::fromStdString(_testsPath.string())
                << "could not be created";
        }
    }
}

bool FileService::isValidAppFolder(const fs::path& path) const {
    (void)path;
    return true;
}

bool FileService::isFolderExist(const fs::path& path) const {
    std::error_code error;
    return isValidAppFolder(path) && fs::is_directory(path, error);
}

bool FileService::hasFile(const fs::path& path) const {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

ResponseStatusModel FileService::createFolder(const fs::path& path) const {
    if (!isValidAppFolder(path)) return ResponseStatusModel::plainFailure();
    try {
        fs::create_directories(path);
        if (!fs::is_directory(path)) {
            throw FileSystemError("'" + path.string() + "' exists and is not a folder");
        }
        return ResponseStatusModel::successful();
    } catch (...) {
        return KovuException::handleCurrent();
    }
}

namespace {

// Closes a descriptor on every path out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void throwErrno(const std::string& what) {
    throw FileSystemError(what + ": " + std::strerror(errno));
}

void writeAll(int fd, const char* data, std::size_t size, const fs::path& target) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwErrno("writing '" + target.string() + "'");
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes the source's bytes into the new file `temporary`, and makes them durable. The copy must
// hold as many bytes as the source had when it was opened: a drive that ends a read early would
// otherwise give a cut log that counts as a copy.
void writeCopy(const fs::path& source, const fs::path& temporary) {
    Descriptor in;
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) throwErrno("opening '" + source.string() + "'");
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) throwErrno("reading '" + source.string() + "'");
    if (!S_ISREG(info.st_mode)) throw FileSystemError("'" + source.string() + "' is not a file");
    const auto expected = static_cast<std::uint64_t>(info.st_size);

    Descriptor out;
    out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out.fd < 0) throwErrno("creating '" + temporary.string() + "'");
    std::vector<char> buffer(1 << 16);
    std::uint64_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno("reading '" + source.string() + "'");
        }
        if (got == 0) break;
        writeAll(out.fd, buffer.data(), static_cast<std::size_t>(got), temporary);
        copied += static_cast<std::uint64_t>(got);
    }
    if (copied != expected) {
        throw FileSystemError("'" + source.string() + "' gave " + std::to_string(copied) +
                              " of its " + std::to_string(expected) + " bytes");
    }
    // The copy is the user's only one once the instrument's memory is cleared: make it durable
    // before it takes the final name.
    if (::fsync(out.fd) != 0)
        throwErrno("writing '" + temporary.string() + "'");
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        throwErrno("writing '" + temporary.string() + "'");
}

// A new name is durable only once its folder is: without this a power cut after the rename can
// leave the folder without the entry, and the instrument's copy may be erased by then.
void syncFolder(const fs::path& folder) {
    Descriptor dir;
    dir.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0)
        throwErrno("opening the folder '" + folder.string() + "'");
    if (::fsync(dir.fd) != 0)
        throwErrno("syncing the folder '" + folder.string() + "'");
}

fs::path temporaryBeside(const fs::path& target) {
    return target.parent_path() /
           ("." + target.filename().string() + "." + RandomHelper::generateUuid() + ".part");
}

// Gives `temporary` the name `target` unless something has that name already: false then, and
// `temporary` is left as it is.
bool renameWithoutReplacing(const fs::path& temporary, const fs::path& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throwErrno("naming '" + target.string() + "'");
    // File systems without that rename: a hard link fails on an existing name just the same.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Nor links (FAT): look, then rename; the gap between the two is the only one left.
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0)
        return false;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        throwErrno("naming '" + target.string() + "'");
    }
    return true;
}

}  // namespace

ResponseStatusModel FileService::copyFile(const fs::path& source, const fs::path& target) const {
    if (!hasFile(source) && !isValidAppFolder(target)) return ResponseStatusModel::plainFailure();
    const fs::path temporary = temporaryBeside(target);
    bool named = false;
    try {
        writeCopy(source, temporary);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throwErrno("replacing '" + target.string() + "'");
        }
        named = true;
        syncFolder(target.parent_path());
        return ResponseStatusModel::successful();
    } catch (const std::exception& error) {
        qCWarning(lcFiles).noquote() << "Copy failed -" << error.what();
        std::error_code ignored;
        if (!named)
            fs::remove(temporary, ignored);
        return ResponseStatusModel::plainFailure();
    }
}

FileService::StoreAnswer FileService::storeCopy(const fs::path& source, const fs::path& target,
                                                const CopyCheck& check) const {
    using Result = StoreAnswer::Result;
    std::error_code error;
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
        return {Result::targetExists, {}};
    }
    const fs::path temporary = temporaryBeside(target);
    bool named = false;
    try {
        writeCopy(source, temporary);
        if (check)
            check(temporary);
        if (!renameWithoutReplacing(temporary, target)) {
            fs::remove(temporary, error);
            return {Result::targetExists, {}};
        }
        named = true;
        syncFolder(target.parent_path());
        return {Result::stored, {}};
    } catch (const std::exception& failure) {
        qCWarning(lcFiles).noquote() << "Copy failed -" << failure.what();
        if (!named)
            fs::remove(temporary, error);
        return {Result::failed, failure.what()};
    }
}

ResponseStatusModel FileService::deleteFile(const fs::path& path) const {
    std::error_code error;
    fs::remove(path, error);
    if (error) {
        qCWarning(lcFiles).noquote() << "Deleting" << QString::fromStdString(path.string())
                                     << "failed -" << QString::fromStdString(error.message());
        return ResponseStatusModel::plainFailure();
    }
    return ResponseStatusModel::successful();
}

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Depth first, entries in the order the system lists them, folders entered where they are met.
// The entry types come from the listing itself (d_type), so a folder of thousands of logs costs
// no stat per file; only file systems that do not report types are asked per entry.
void listFiles(const fs::path& folder, std::vector<fs::path>& files, int depth,
               std::vector<fs::path>* unreadable) {
    // Deeper than any real tests folder; stops a pathological tree from exhausting the stack.
    constexpr int kMaxDepth = 64;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        // A folder that cannot be read or that vanished costs only itself; one that is there
        // but cannot be read is told to the caller, whose tests may be in it.
        const int reason = errno;
        qCWarning(lcFiles).noquote()
            << "Listing" << QString::fromStdString(folder.string()) << "-" << std::strerror(reason);
        if (unreadable != nullptr && reason != ENOENT && reason != ENOTDIR) {
            unreadable->push_back(folder);
        }
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        fs::path path = folder / name;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) continue;
            type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_LNK;
        }
        if (type == DT_REG) {
            files.push_back(std::move(path));
        } else if (type == DT_DIR && depth < kMaxDepth) {
            listFiles(path, files, depth + 1, unreadable);
        }
    }
}

}  // namespace

std::vector<fs::path> FileService::getAllFilesFromFolderAsync(
    const fs::path& folder, std::vector<fs::path>* unreadable) const {
    std::vector<fs::path> files;
    if (!isFolderExist(folder)) return files;
    listFiles(folder, files, 0, unreadable);
    return files;
}

namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Cuts UTF-8 text to at most `bytes` bytes, at a character boundary.
std::string cutUtf8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

std::string hexOf(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

}  // namespace

bool FileService::isTestLogName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".LOG") == 0;
}

std::string FileService::safeFolderName(const std::string& serialNumber) {
    // Invalid UTF-8 becomes U+FFFD: folder names must survive the screens' text handling.
    const QString text = QString::fromUtf8(serialNumber.data(),
                                           static_cast<qsizetype>(serialNumber.size()));
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'/' || c == u'\\') {
            safe.append(u'-');
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            safe.append(u'_');
        } else {
            safe.append(c);
        }
    }
    bool onlyDots = true;
    for (const QChar c : safe) onlyDots = onlyDots && c == u'.';
    if (onlyDots)
        safe = QString(safe.size() + 1, u'_');
    // Names longer than the file system allows are cut at a character boundary.
    return cutUtf8(safe.toStdString(), kMaxNameBytes);
}

std::string FileService::instrumentFolderName(const std::string& serialNumber) {
    const std::string safe = safeFolderName(serialNumber);
    // "~" marks the names that carry their serial number in their tail, so no serial number
    // can pass for one of them.
    if (safe == serialNumber && serialNumber.find('~') == std::string::npos)
        return safe;
    const QByteArray raw(serialNumber.data(), static_cast<qsizetype>(serialNumber.size()));
    constexpr std::size_t kSpelledOutBytes = 16;
    const std::string tail =
        serialNumber.size() <= kSpelledOutBytes
            ? "~" + hexOf(raw)
            : "~h" + hexOf(QCryptographicHash::hash(raw, QCryptographicHash::Sha256).left(16));
    return cutUtf8(safe, kMaxNameBytes - tail.size()) + tail;
}

fs::path FileService::instrumentFolder(const std::string& serialNumber) const {
    const fs::path folder = _testsPath / instrumentFolderName(serialNumber);
    std::error_code error;
    const fs::path root = fs::weakly_canonical(_testsPath, error);
    const fs::path resolved = fs::weakly_canonical(folder, error);
    if (error) {
        throw FileSystemError("cannot resolve '" + folder.string() + "': " + error.message());
    }
    const auto [rootEnd, ignored] = std::mismatch(root.begin(), root.end(), resolved.begin(),
                                                  resolved.end());
    if (rootEnd != root.end() || resolved == root) {
        throw StateError("'" + folder.string() + "' lies outside the tests folder");
    }
    return folder;
}

std::optional<fs::path> FileService::legacyInstrumentFolder(const std::string& serialNumber) const {
    const std::string legacy = safeFolderName(serialNumber);
    if (legacy == instrumentFolderName(serialNumber))
        return std::nullopt;
    return _testsPath / legacy;
}

fs::path FileService::localTestPath(const std::string& serialNumber,
                                    std::int64_t testNumber) const {
    return instrumentFolder(serialNumber) / (std::to_string(testNumber) + ".LOG");
}

}  // namespace zelmor
