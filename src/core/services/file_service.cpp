#include "core/services/file_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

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

void copyInto(const fs::path& source, const fs::path& temporary, const fs::path& target) {
    Descriptor in;
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) throwErrno("opening '" + source.string() + "'");
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) throwErrno("reading '" + source.string() + "'");
    if (!S_ISREG(info.st_mode)) throw FileSystemError("'" + source.string() + "' is not a file");

    Descriptor out;
    out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out.fd < 0) throwErrno("creating '" + temporary.string() + "'");
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno("reading '" + source.string() + "'");
        }
        if (got == 0) break;
        writeAll(out.fd, buffer.data(), static_cast<std::size_t>(got), target);
    }
    // The copy is the user's only one once the instrument's memory is cleared: make it durable
    // before it takes the final name.
    if (::fsync(out.fd) != 0) throwErrno("writing '" + target.string() + "'");
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) throwErrno("writing '" + target.string() + "'");
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        throwErrno("replacing '" + target.string() + "'");
    }
}

}  // namespace

ResponseStatusModel FileService::copyFile(const fs::path& source, const fs::path& target) const {
    if (!hasFile(source) && !isValidAppFolder(target)) return ResponseStatusModel::plainFailure();
    const fs::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + RandomHelper::generateUuid() + ".part");
    try {
        copyInto(source, temporary, target);
        return ResponseStatusModel::successful();
    } catch (const std::exception& error) {
        qCWarning(lcFiles).noquote() << "Copy failed -" << error.what();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ResponseStatusModel::plainFailure();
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
void listFiles(const fs::path& folder, std::vector<fs::path>& files, int depth) {
    // Deeper than any real tests folder; stops a pathological tree from exhausting the stack.
    constexpr int kMaxDepth = 64;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        // A folder that cannot be read or that vanished costs only itself.
        qCWarning(lcFiles).noquote() << "Listing" << QString::fromStdString(folder.string())
                                     << "-" << std::strerror(errno);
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
            listFiles(path, files, depth + 1);
        }
    }
}

}  // namespace

std::vector<fs::path> FileService::getAllFilesFromFolderAsync(const fs::path& folder) const {
    std::vector<fs::path> files;
    if (!isFolderExist(folder)) return files;
    listFiles(folder, files, 0);
    return files;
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
    if (onlyDots) safe = QString(safe.size() + 1, u'_');
    std::string name = safe.toStdString();
    // Names longer than the file system allows are cut at a character boundary.
    constexpr std::size_t kMaxNameBytes = 255;
    if (name.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

fs::path FileService::localTestPath(const std::string& serialNumber,
                                    std::int64_t testNumber) const {
    const fs::path folder = _testsPath / safeFolderName(serialNumber);
    const fs::path file = folder / (std::to_string(testNumber) + ".LOG");
    std::error_code error;
    const fs::path root = fs::weakly_canonical(_testsPath, error);
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error) throw FileSystemError("cannot resolve '" + file.string() + "': " + error.message());
    const auto [rootEnd, ignored] = std::mismatch(root.begin(), root.end(), resolved.begin(),
                                                  resolved.end());
    if (rootEnd != root.end()) {
        throw StateError("'" + file.string() + "' lies outside the tests folder");
    }
    return file;
}

}  // namespace zelmor
