#include <iostream>

#include <QDateTime>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"

namespace zelmor::cli {

// Loads whole logs as the program opens tests and writes them as one workbook, through the
// same export the program's worker runs, stamped with the current local time.
int runExportXlsx(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed = parseCommandLine(args, "export-xlsx", {}, {"--out"});
    if (!parsed)
        return kExitUsage;
    const std::string folder = parsed->option("--out");
    if (folder.empty() || parsed->files.empty()) {
        printUsage();
        return kExitUsage;
    }

    const std::optional<std::vector<TestPtr>> loaded = loadLogs(parsed->files, "export-xlsx");
    if (!loaded)
        return kExitFailed;
    const std::vector<TestPtr>& tests = *loaded;
    try {
        const auto path = TestFileAdapter::exportToXls(folder, tests, QDateTime::currentDateTime());
        std::cout << path.string() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli export-xlsx: " << error.what() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace zelmor::cli
