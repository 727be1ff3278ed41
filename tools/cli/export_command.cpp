#include <iostream>

#include <QDateTime>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"

namespace zelmor::cli {

// Loads whole logs as the program opens tests and writes them as one workbook, through the
// same export the program's worker runs, stamped with the current local time.
int runExportXlsx(const std::vector<std::string>& args) {
    std::string folder;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--out") {
            if (i + 1 >= args.size()) {
                std::cerr << "zelmor-cli export-xlsx: --out needs a folder\n";
                return kExitUsage;
            }
            folder = args[++i];
        } else if (arg.starts_with("--out=")) {
            folder = arg.substr(std::string("--out=").size());
        } else if (arg.starts_with("--")) {
            std::cerr << "zelmor-cli export-xlsx: unknown option '" << arg << "'\n";
            printUsage();
            return kExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (folder.empty() || files.empty()) {
        printUsage();
        return kExitUsage;
    }

    std::vector<TestPtr> tests;
    for (const auto& file : files) {
        try {
            tests.push_back(TestFileAdapter::loadFromFile(file));
        } catch (const std::exception& error) {
            std::cerr << "zelmor-cli export-xlsx: " << file << ": " << error.what() << '\n';
            return kExitFailed;
        }
    }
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
