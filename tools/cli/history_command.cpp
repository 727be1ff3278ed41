#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"
#include "core/judgement/asset_history.h"
#include "domain/format/formatting_locale.h"

namespace zelmor::cli {

namespace fs = std::filesystem;

namespace {

// The logs of the program's tests folders are named with an upper-case ".LOG", as the
// instruments write them; the test list reads no other files either.
bool isLogName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".LOG") == 0;
}

// Every log under `folder`, in a fixed order; false once a folder that cannot be listed has
// been reported.
bool listLogs(const fs::path& folder, std::vector<fs::path>& found) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    const fs::recursive_directory_iterator end;
    std::vector<fs::path> listed;
    for (; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isLogName(it->path()))
            listed.push_back(it->path());
    }
    if (error) {
        std::cerr << "zelmor-cli history: " << folder.string() << ": cannot be read ("
                  << error.message() << ")\n";
        return false;
    }
    std::sort(listed.begin(), listed.end());
    found.insert(found.end(), listed.begin(), listed.end());
    return true;
}

std::size_t columnsOf(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void printHistory(std::ostream& out, const AssetHistory& history) {
    out << "== " << history.asset << " (" << enumDisplay(history.kind) << ") ==\n";
    std::vector<std::vector<std::string>> lines{AssetHistories::tableHeader(history)};
    for (auto& row : AssetHistories::tableRows(history))
        lines.push_back(std::move(row));
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], columnsOf(line[i]));
    }
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            out << "  " << line[i];
            if (i + 1 < line.size())
                out << std::string(widths[i] - columnsOf(line[i]), ' ');
        }
        out << '\n';
    }
    if (const std::string note = AssetHistories::tableNote(history); !note.empty())
        out << "  " << note << '\n';
}

}  // namespace

// Groups the logs found under the paths by asset and prints each asset's history: figures,
// changes, alerts, verdicts and calibration, tests in date order.
int runHistory(const std::vector<std::string>& args) {
    auto judging = parseJudgingCommandLine(args, "history");
    if (const int* status = std::get_if<int>(&judging))
        return *status;
    const CommandLine* const parsed = &std::get<JudgingCommandLine>(judging).line;
    const JudgementCriteria& criteria = std::get<JudgingCommandLine>(judging).criteria;

    std::vector<TestPtr> tests;
    std::vector<std::string> files;
    for (const std::string& given : parsed->files) {
        const fs::path path(given);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<fs::path> logs;
            if (!listLogs(path, logs))
                return kExitFailed;
            for (const fs::path& log : logs) {
                // One damaged or foreign file among thousands does not hide the others'
                // history: it is named and left out.
                try {
                    tests.push_back(TestFileAdapter::loadFromFile(log));
                    files.push_back(log.string());
                } catch (const std::exception& failure) {
                    std::cerr << "zelmor-cli history: " << log.string() << ": left out ("
                              << failure.what() << ")\n";
                }
            }
            continue;
        }
        // A log named on the command line must be read.
        const std::optional<std::vector<TestPtr>> loaded = loadLogs({given}, "history");
        if (!loaded)
            return kExitFailed;
        tests.push_back(loaded->front());
        files.push_back(given);
    }

    FormattingLocale::setCurrent("pt_BR");
    const std::vector<AssetHistory> histories = AssetHistories::buildAll(tests, files, criteria);
    if (parsed->has("--json")) {
        Json all = Json::array();
        for (const AssetHistory& history : histories)
            all.push_back(history.toJson());
        std::cout << dumpLine(all) << '\n';
        return kExitOk;
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < histories.size(); ++i) {
        if (i > 0)
            text << '\n';
        printHistory(text, histories[i]);
    }
    std::cout << text.str();
    return kExitOk;
}

}  // namespace zelmor::cli
