#pragma once

#include <QString>

namespace zelmor {

// The developer log: every Qt message goes to stderr and to a file in the user's data folder,
// never to the screen. The file is rotated (one older copy kept as ".1") when it grows past
// kMaxBytes, so a program left running for weeks cannot fill the disk.
class DiagnosticLog {
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr const char* kFileName = "zelmor.log";

    // Opens the file in `folder` (created when missing) and installs the message handler. When
    // the file cannot be opened the log still goes to stderr. Returns the file's path.
    static QString install(const QString& folder);
};

}  // namespace zelmor
