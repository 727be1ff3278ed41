/*
 * Turns each Qt message into one timestamped UTF-8 line and writes it to stderr, then to the log
 * file if one is open. Installing sets the path and opens the file before the handler is
 * registered, so the first handled message finds both ready. The path and the open file are shared
 * by all threads and are touched only under the lock.
 */
#include "app/diagnostic_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace zelmor {

namespace {

// Workers log from their own threads; one lock keeps lines whole and the rotation safe.
std::mutex gMutex;
// Null while no file is open; lines then go to stderr alone.
QFile* gFile = nullptr;
QString gPath;

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "?";
}

// Called with the lock held.
void openFile() {
    // A missing file counts as size 0, so a first run skips the rotation.
    if (QFileInfo(gPath).size() > DiagnosticLog::kMaxBytes) {
        const QString older = gPath + ".1";
        // QFile::rename does not overwrite an existing file, so the previous copy has to go first.
        QFile::remove(older);
        QFile::rename(gPath, older);
    }
    auto* file = new QFile(gPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "diagnostic log: cannot open %s: %s\n", qPrintable(gPath),
                     qPrintable(file->errorString()));
        delete file;
        return;
    }
    gFile = file;
}

void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The text is built before the lock is taken, so threads wait only for the writing.
    const QByteArray line =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ' + levelName(type) + ' ' +
         QString::fromLatin1(context.category != nullptr ? context.category : "default") + ": " +
         message + '\n')
            .toUtf8();
    std::lock_guard lock(gMutex);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    if (gFile != nullptr) {
        gFile->write(line);
        gFile->flush();
        if (gFile->size() > DiagnosticLog::kMaxBytes) {
            // The line that crosses the limit stays in the old file; closing it lets openFile()
            // rename it and start a new one.
            gFile->close();
            delete gFile;
            gFile = nullptr;
            openFile();
        }
    }
    // Both outputs are flushed by now, so the fatal message survives the abort.
    if (type == QtFatalMsg)
        std::abort();
}

}  // namespace

QString DiagnosticLog::install(const QString& folder) {
    {
        std::lock_guard lock(gMutex);
        QDir().mkpath(folder);
        gPath = QDir(folder).filePath(QString::fromLatin1(kFileName));
        openFile();
    }
    qInstallMessageHandler(&writeLine);
    return gPath;
}

}  // namespace zelmor
