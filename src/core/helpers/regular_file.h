#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zelmor {

// Files that come from outside the program (logs on an instrument's drive, a box file, a file
// named on a command line) may be anything a path can name. A FIFO or a device blocks a plain
// open() or read() for as long as nobody writes to it, so every reader opens through here: the
// open never waits, and anything but a regular file is refused before a byte is read.

// What a path that is not a regular file is, in words for a message: "a folder", "a FIFO".
std::string_view fileTypeName(mode_t mode);

// Opens `path` with `flags` (O_CLOEXEC is added; O_CREAT makes the file with `mode`) and keeps
// it only when it is a regular file. Returns the descriptor, or -1 with `reason` set: the
// system's reason, or "not a regular file (a FIFO)" and the like. `size` receives the file's
// length. Never blocks on a FIFO or a device.
int openRegularFile(const std::filesystem::path& path, int flags, std::string& reason,
                    std::uint64_t& size, mode_t mode = 0644);
// The same for `name` in the open folder `folder` (or the working folder for AT_FDCWD): the
// folders of a path are walked once for all the files read from one folder.
int openRegularFileAt(int folder, const char* name, int flags, std::string& reason,
                      std::uint64_t& size, mode_t mode = 0644);

// Reads until `buffer` is full or the file ends, through short reads and interruptions. Returns
// the count read, or -1 with errno set.
std::int64_t readFully(int fd, std::span<std::uint8_t> buffer);

// Puts `bytes` at `path` as a whole: they are written to a hidden file beside it, flushed to the
// disk and renamed over `path`, so a reader sees the old file or the new one, never a part. Every
// write, the flush and the rename are checked; on a failure the hidden file is removed, nothing
// changes at `path`, and `reason` holds the system's reason (false is returned, with errno set).
bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& reason);

}  // namespace zelmor
