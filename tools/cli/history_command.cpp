#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>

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

    // Every log first, then one read of all of them over the machine's cores: of each only the
    // head and the samples its figures are taken from.
    std::vector<fs::path> logs;
    std::vector<bool> named;  // given on the command line: it must be read
    for (const std::string& given : parsed->files) {
        const fs::path path(given);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            if (!listLogs(path, logs))
                return kExitFailed;
            named.resize(logs.size(), false);
            continue;
        }
        logs.push_back(path);
        named.push_back(true);
    }
    std::vector<std::string> failures;
    const std::vector<TestPtr> read = AssetHistories::readAllForHistory(
        logs, failures, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<TestPtr> tests;
    std::vector<std::string> files;
    tests.reserve(read.size());
    files.reserve(read.size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (read[i]) {
            tests.push_back(read[i]);
            files.push_back(logs[i].string());
        } else if (named[i]) {
            std::cerr << "zelmor-cli history: " << logs[i].string() << ": " << failures[i] << '\n';
            return kExitFailed;
        } else {
            // One damaged or foreign file among thousands does not hide the others' history:
            // it is named and left out.
            std::cerr << "zelmor-cli history: " << logs[i].string() << ": left out ("
                      << failures[i] << ")\n";
        }
    }

    FormattingLocale::setCurrent("pt_BR");
    const bool json = parsed->has("--json");
    const std::vector<AssetHistory> histories = AssetHistories::buildAll(
        tests, files, criteria,
        json ? AssetHistories::Verdicts::skip : AssetHistories::Verdicts::judge);
    if (json) {
        std::string all = "[";
        for (std::size_t i = 0; i < histories.size(); ++i) {
            if (i > 0)
                all += ',';
            histories[i].appendJson(all);
        }
        all += "]\n";
        std::cout << all;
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
