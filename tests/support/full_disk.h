#pragma once

// A folder on a file system that really runs out of room, for the tests of failed saves.
//
// As root (the build containers), a 1 MiB tmpfs is mounted on a temporary folder inside a mount
// namespace of the calling thread's own, so the mount is seen by nothing else on the machine and
// goes away with the process, however the test ends. fill() then takes every free block, and
// writes fail with ENOSPC as on a full disk: a write that needs a new block fails, one into the
// room left in the last block of a file still succeeds, as everywhere.
//
// Where that is not allowed, the file size limit stands in: while "full", every write into a
// regular file fails with EFBIG.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <vector>

#include <QTemporaryDir>

namespace zelmor {

class FullDisk {
public:
    FullDisk() {
        _folder = std::filesystem::path(_temp.path().toStdString()) / "disk";
        std::filesystem::create_directories(_folder);
        _tmpfs = ::geteuid() == 0 && privateMounts() &&
                 ::mount("zelmor-test", _folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         "size=1m,mode=0755") == 0;
    }
    ~FullDisk() {
        free();
        if (_tmpfs) {
            ::umount2(_folder.c_str(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::filesystem::path& folder() const { return _folder; }
    bool isTmpfs() const { return _tmpfs; }
    // The error number a write gets while the disk is full.
    int error() const { return _tmpfs ? ENOSPC : EFBIG; }

    void fill() {
        if (_full) {
            return;
        }
        _full = true;
        if (!_tmpfs) {
            _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &_savedLimit);
            rlimit limit = _savedLimit;
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        const int fd = ::open((_folder / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) {
            return;
        }
        // Large pieces first, then single bytes, until not one more byte fits.
        for (const std::size_t piece : {std::size_t{65536}, std::size_t{1}}) {
            const std::vector<char> bytes(piece, 'x');
            while (::write(fd, bytes.data(), bytes.size()) > 0) {
            }
        }
        ::close(fd);
    }

    void free() {
        if (!_full) {
            return;
        }
        _full = false;
        if (!_tmpfs) {
            ::setrlimit(RLIMIT_FSIZE, &_savedLimit);
            std::signal(SIGXFSZ, _previousHandler);
            return;
        }
        std::error_code ignored;
        std::filesystem::remove(_folder / ".filler", ignored);
    }

private:
    // Once per process: mounts made after this are this thread's alone.
    static bool privateMounts() {
        static const bool ready = ::unshare(CLONE_NEWNS) == 0 &&
                                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ready;
    }

    QTemporaryDir _temp;
    std::filesystem::path _folder;
    bool _tmpfs = false;
    bool _full = false;
    rlimit _savedLimit{};
    void (*_previousHandler)(int) = SIG_DFL;
};

}  // namespace zelmor
