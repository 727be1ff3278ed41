#pragma once

#include <string>
#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor::cli {

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// File names and texts from logs may hold any bytes; JSON output must stay valid UTF-8.
std::string dumpLine(const Json& json);

// The usage text of every command, printed on a usage error.
void printUsage();

int runInspect(const std::vector<std::string>& args);
int runShow(const std::vector<std::string>& args);
int runExportXlsx(const std::vector<std::string>& args);
int runBox(const std::vector<std::string>& args);
int runPacket(const std::vector<std::string>& args);
int runChart(const std::vector<std::string>& args);

}  // namespace zelmor::cli
