#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli_common.h"

namespace zelmor::cli {

namespace {

constexpr const char* kDrawingProgram = "zelmor-cli-render";

// Where the drawing half of the command line lives: beside this program in the build tree, in
// the program's private lib/zelmor/ of an installed tree (as the USB monitor libraries). Found
// from this program's own file, never through PATH, so that the two halves always match.
std::vector<std::filesystem::path> drawingProgramPlaces() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = self.parent_path();
    return {folder / kDrawingProgram, folder.parent_path() / "lib" / "zelmor" / kDrawingProgram};
}

// Replaces this process with the drawing program, given the same words; returns only on failure.
int handOver(std::string_view command, const std::vector<std::string>& args) {
    const std::string prefix = "zelmor-cli " + std::string(command) + ": ";
    const std::vector<std::filesystem::path> places = drawingProgramPlaces();
    for (const std::filesystem::path& place : places) {
        struct stat status {};
        if (::stat(place.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        std::vector<std::string> words{place.string(), std::string(command)};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(place.c_str(), argv.data());
        std::cerr << prefix << "cannot start " << place.string() << ": " << std::strerror(errno)
                  << '\n';
        return kExitFailed;
    }
    std::cerr << prefix << "cannot draw: " << kDrawingProgram
              << ", which draws charts and reports, is missing";
    for (std::size_t i = 0; i < places.size(); ++i)
        std::cerr << (i == 0 ? " (looked for " : " and ") << places[i].string();
    std::cerr << (places.empty() ? "" : ")") << '\n';
    return kExitFailed;
}

}  // namespace

int runChart(const std::vector<std::string>& args) { return handOver("chart", args); }

int runReport(const std::vector<std::string>& args) { return handOver("report", args); }

}  // namespace zelmor::cli
