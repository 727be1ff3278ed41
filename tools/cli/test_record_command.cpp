#include <iostream>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"

namespace zelmor::cli {

// One JSON line per file: the test record as the program holds it after a folder scan
// (--head-only) or after opening the test (whole file).
int runInspect(const std::vector<std::string>& args) {
    bool headOnly = false;
    std::vector<std::string> files;
    for (const auto& arg : args) {
        if (arg == "--head-only") {
            headOnly = true;
        } else if (arg.starts_with("--")) {
            std::cerr << "zelmor-cli inspect: unknown option '" << arg << "'\n";
            printUsage();
            return kExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        printUsage();
        return kExitUsage;
    }

    int status = kExitOk;
    for (const auto& file : files) {
        Json line = Json::object();
        line["file"] = file;
        try {
            TestPtr test = headOnly ? TestFileAdapter::readHeadFromFile(file)
                                    : TestFileAdapter::loadFromFile(file);
            line["test"] = test->toJson();
        } catch (const std::exception& error) {
            line["error"] = error.what();
            status = kExitFailed;
        }
        std::cout << dumpLine(line) << '\n';
    }
    return status;
}

}  // namespace zelmor::cli
