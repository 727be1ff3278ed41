#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/judgement/judgement_criteria.h"
#include "domain/enums/enum_table.h"
#include "domain/models/test_model.h"

namespace zelmor::cli {

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// File names and texts from logs may hold any bytes; JSON output must stay valid UTF-8.
std::string dumpLine(const Json& json);

// The usage text of every command, printed on a usage error.
void printUsage();

// One command's words: its flags, its options' values and its files. An option takes its value
// as "--name value" or "--name=value"; a word not starting with "--" is a file.
struct CommandLine {
    std::set<std::string> flags;
    std::map<std::string, std::string> options;
    std::vector<std::string> files;

    bool has(const std::string& flag) const { return flags.contains(flag); }
    std::string option(const std::string& name, std::string fallback = {}) const {
        const auto found = options.find(name);
        return found == options.end() ? std::move(fallback) : found->second;
    }
};

// The words after the command's name, or null once the reason they are wrong has been printed
// ("zelmor-cli <command>: ...").
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string_view command,
                                            const std::set<std::string>& flags,
                                            const std::set<std::string>& options);

// Whole logs as the program opens tests, in the given order; null once the first that cannot be
// read has been reported.
std::optional<std::vector<TestPtr>> loadLogs(const std::vector<std::string>& files,
                                             std::string_view command);

// The criteria file of judge and report --criteria; null once the reason (the file, and the key's
// path for a wrong key or value) has been printed.
std::optional<JudgementCriteria> readCriteriaFile(const std::string& file,
                                                  std::string_view command);

// The command line of a command that judges logs (judge, history): files, --json and the
// criteria of --criteria, the defaults without it.
struct JudgingCommandLine {
    CommandLine line;
    JudgementCriteria criteria;
};
// The parsed command line, or the exit status once the reason has been printed.
std::variant<JudgingCommandLine, int> parseJudgingCommandLine(const std::vector<std::string>& args,
                                                              const std::string& command);

int runInspect(const std::vector<std::string>& args);
int runShow(const std::vector<std::string>& args);
int runExportXlsx(const std::vector<std::string>& args);
int runBox(std::vector<std::string> args);
int runPacket(const std::vector<std::string>& args);
// chart and report draw with the window libraries, which take long to load: they run in
// zelmor-cli-render, and zelmor-cli's own versions of them hand the command line over to it
// (drawing_handoff.cpp), so that every other command starts without those libraries.
int runChart(const std::vector<std::string>& args);
int runReport(const std::vector<std::string>& args);
int runImport(const std::vector<std::string>& args);
int runJudge(const std::vector<std::string>& args);
int runHistory(const std::vector<std::string>& args);

}  // namespace zelmor::cli
