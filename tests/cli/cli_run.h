#pragma once

// Runs the real zelmor-cli binary (ZELMOR_CLI_PATH, defined by the test target) as a script or a
// technician would, and keeps what it printed; runProgram runs a copy of it from elsewhere.

#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include "domain/enums/enum_table.h"

namespace zelmor {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string errors;

    // Standard output, one entry per non-empty line.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::size_t start = 0;
        while (start < out.size()) {
            std::size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            if (end > start) result.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }
    Json json() const { return Json::parse(out); }
    Json json(std::size_t line) const { return Json::parse(lines().at(line)); }
};

// `withoutDisplay` runs it as from a terminal without a display, where the command chooses its
// drawing platform itself.
inline CliRun runProgram(const QString& program, const QStringList& arguments,
                         bool withoutDisplay = false) {
    QProcess process;
    if (withoutDisplay) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

inline CliRun runCli(const QStringList& arguments, bool withoutDisplay = false) {
    return runProgram(QStringLiteral(ZELMOR_CLI_PATH), arguments, withoutDisplay);
}

}  // namespace zelmor
