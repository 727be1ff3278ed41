#include <iostream>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"

namespace zelmor::cli {

// One JSON line per file: the test record as the program holds it after a folder scan
// (--head-only) or after opening the test (whole file).
int runInspect(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed =
        parseCommandLine(args, "inspect", {"--head-only"}, {});
    if (!parsed)
        return kExitUsage;
    if (parsed->files.empty()) {
        printUsage();
        return kExitUsage;
    }
    const bool headOnly = parsed->has("--head-only");

    int status = kExitOk;
    for (const auto& file : parsed->files) {
        Json record = Json::object();
        record["file"] = file;
        try {
            TestPtr test = headOnly ? TestFileAdapter::readHeadFromFile(file)
                                    : TestFileAdapter::loadFromFile(file);
            record["test"] = test->toJson();
        } catch (const std::exception& error) {
            record["error"] = error.what();
            status = kExitFailed;
        }
        std::cout << dumpLine(record) << '\n';
    }
    return status;
}

}  // namespace zelmor::cli
