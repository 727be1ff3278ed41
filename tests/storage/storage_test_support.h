#pragma once

// Shared by the storage tests: a temporary folder, another process that holds a box open, and a
// capture of the store's log lines.

#include <filesystem>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace zelmor::storage_test {

namespace fs = std::filesystem;

class TempFolder {
public:
    fs::path path() const { return _dir.path().toStdString(); }
    fs::path operator/(const std::string& name) const { return path() / name; }

private:
    QTemporaryDir _dir;
};

// Another running copy of the program with the box `name` open (box_test_helper hold).
class BoxHolder {
public:
    BoxHolder(const fs::path& folder, const std::string& name) {
        _process.start(QStringLiteral(ZELMOR_BOX_HELPER_PATH),
                       {QStringLiteral("hold"), QString::fromStdString(folder.string()),
                        QString::fromStdString(name)});
        while (!_process.canReadLine() && _process.waitForReadyRead(10000)) {
        }
        const QByteArray line = _process.readLine().trimmed();
        EXPECT_EQ(line, "open") << _process.readAllStandardError().toStdString();
    }
    ~BoxHolder() {
        if (_process.state() != QProcess::NotRunning) {
            kill();
        }
    }
    // The holder closes the box and exits.
    void release() {
        _process.closeWriteChannel();
        EXPECT_TRUE(_process.waitForFinished(10000));
        EXPECT_EQ(_process.exitCode(), 0);
    }
    // The holder dies without closing anything.
    void kill() {
        _process.kill();
        _process.waitForFinished(10000);
    }

private:
    QProcess _process;
};

using zelmor::LogCapture;

}  // namespace zelmor::storage_test
