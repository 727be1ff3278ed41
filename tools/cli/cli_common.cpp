/*
 * Sorts a command's words into flags, option values and files, and loads the named files as tests.
 * Both functions print the reason of a failure themselves and return null, so a caller only has to
 * pick an exit status.
 */
#include "cli_common.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/adapters/test_file_adapter.h"

namespace zelmor::cli {

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string_view command,
                                            const std::set<std::string>& flags,
                                            const std::set<std::string>& options) {
    CommandLine line;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every word is a file, even one that starts with "--".
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
            continue;
        }
        if (operandsOnly || !arg.starts_with("--")) {
            line.files.push_back(arg);
            continue;
        }
        // The split is at the first '=': "--out=a=b" gives the name "--out" and the value "a=b".
        // Without one, npos makes substr keep the whole word.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // A flag takes no value: "--json=1" fails this test and is refused below as unknown.
        if (equals == std::string::npos && flags.contains(name)) {
            line.flags.insert(name);
        } else if (!options.contains(name)) {
            std::cerr << "zelmor-cli " << command << ": unknown option '" << arg << "'\n";
            printUsage();
            return std::nullopt;
        } else if (equals != std::string::npos) {
            line.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is the value whatever it starts with, and the increment keeps it from
            // being read again. A repeated option keeps its last value.
            line.options[name] = args[++i];
        } else {
            std::cerr << "zelmor-cli " << command << ": " << name << " needs a value\n";
            return std::nullopt;
        }
    }
    return line;
}

std::optional<std::vector<TestPtr>> loadLogs(const std::vector<std::string>& files,
                                             std::string_view command) {
    std::vector<TestPtr> tests;
    for (const std::string& file : files) {
        try {
            tests.push_back(TestFileAdapter::loadFromFile(file));
        } catch (const std::exception& error) {
            std::cerr << "zelmor-cli " << command << ": " << file << ": " << error.what() << '\n';
            return std::nullopt;
        }
    }
    return tests;
}

}  // namespace zelmor::cli
