#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"
#include "core/judgement/asset_history.h"
#include "domain/format/formatting_locale.h"

namespace zelmor::cli {

namespace fs = std::filesystem;

namespace {

// The logs of the program's tests folders are named with an upper-case ".LOG", as the
// instruments write them; the test list reads no other files either.
bool isLogName(std::string_view name) { return name.ends_with(".LOG"); }

// `name` in `folder` as a path: one separator between them, as std::filesystem joins them.
std::string joined(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!folder.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

// The logs under one open folder (its descriptor is taken over), in the order of their paths:
// a folder's entries sorted by name, each subfolder's logs at its name's place. Links to files
// are read as their files; links to folders are not followed, nor folders that may not be read.
// False, with `error` set, when a folder cannot be listed.
bool listFolder(int fd, const std::string& path,
                const std::function<void(std::string)>& found, std::error_code& error) {
    DIR* const dir = ::fdopendir(fd);
    if (dir == nullptr) {
        error.assign(errno, std::generic_category());
        ::close(fd);
        return false;
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            entries.emplace_back(name, entry->d_type);
        errno = 0;
    }
    if (errno != 0) {
        error.assign(errno, std::generic_category());
        ::closedir(dir);
        return false;
    }
    std::sort(entries.begin(), entries.end());
    bool listed = true;
    for (auto& [name, type] : entries) {
        struct stat status {};
        if (type == DT_UNKNOWN &&
            ::fstatat(::dirfd(dir), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            type = IFTODT(status.st_mode);
        if (type == DT_DIR) {
            const int sub = ::openat(::dirfd(dir), name.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 && errno == EACCES)
                continue;
            if (sub < 0) {
                error.assign(errno, std::generic_category());
                listed = false;
                break;
            }
            if (!(listed = listFolder(sub, joined(path, name), found, error)))
                break;
        } else if (isLogName(name)) {
            const bool regular =
                type == DT_REG ||
                (type == DT_LNK && ::fstatat(::dirfd(dir), name.c_str(), &status, 0) == 0 &&
                 S_ISREG(status.st_mode));
            if (regular)
                found(joined(path, name));
        }
    }
    ::closedir(dir);
    return listed;
}

// Every log under `folder`, in a fixed order, handed to `found` as each folder is listed; false
// once a folder that cannot be listed has been reported. A folder that may not be read is
// passed over.
bool listLogs(const std::string& folder, const std::function<void(std::string)>& found) {
    std::error_code error;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        return true;
    if (fd < 0)
        error.assign(errno, std::generic_category());
    if (fd >= 0 && listFolder(fd, folder, found, error))
        return true;
    std::cerr << "zelmor-cli history: " << folder << ": cannot be read (" << error.message()
              << ")\n";
    return false;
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
    // One note per line, each indented as the table.
    std::istringstream notes(AssetHistories::tableNote(history));
    for (std::string note; std::getline(notes, note);)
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

    // Every log, then one read of all of them over the machine's cores: of each only the head
    // and the samples its figures are taken from.
    using Origin = TestLogFile::Origin;
    FormattingLocale::setCurrent("pt_BR");
    const bool json = parsed->has("--json");
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Each log named on the command line (it must be read) or listed by a folder as a regular
    // file, handed to `add`; false once a folder cannot be listed.
    const auto gather = [&](const std::function<void(std::string, Origin)>& add) {
        for (const std::string& given : parsed->files) {
            std::error_code error;
            if (!fs::is_directory(given, error)) {
                add(given, Origin::named);
            } else if (!listLogs(given, [&](std::string log) {
                           add(std::move(log), Origin::listed);
                       })) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::string> logs;
    std::vector<Origin> origins;
    std::vector<std::string> failures;
    // A log that cannot be read: false once the command must stop.
    const auto reportFailure = [&](std::size_t i) {
        if (origins[i] == Origin::named) {
            std::cerr << "zelmor-cli history: " << logs[i] << ": " << failures[i] << '\n';
            return false;
        }
        // One damaged or foreign file among thousands does not hide the others' history: it
        // is named and left out.
        std::cerr << "zelmor-cli history: " << logs[i] << ": left out (" << failures[i] << ")\n";
        return true;
    };
    if (json) {
        // The JSON has no verdicts: each log becomes its history's row as it is read, and its
        // test is freed at once. The reading starts on the first folder's logs while the walk
        // lists the next.
        AssetHistories::HistoryRowReading reading(criteria, threads);
        if (!gather([&](std::string log, Origin origin) { reading.add(std::move(log), origin); }))
            return kExitFailed;
        AssetHistories::HistoryRowReading::Read read = reading.finish();
        logs = std::move(read.logs);
        origins = std::move(read.origins);
        failures = std::move(read.failures);
        for (std::size_t i = 0; i < logs.size(); ++i) {
            if (!read.rows[i] && !reportFailure(i))
                return kExitFailed;
        }
        // Each history written as it is made, in blocks, and let go: the whole answer over
        // thousands of logs runs to megabytes, which one string would keep growing and copying.
        constexpr std::size_t kBlock = 64 * 1024;
        std::string block = "[";
        block.reserve(2 * kBlock);
        bool first = true;
        AssetHistories::eachHistoryFromRows(
            std::move(read.rows), std::move(logs), criteria, [&](AssetHistory&& history) {
                if (!std::exchange(first, false))
                    block += ',';
                history.appendJson(block);
                if (block.size() >= kBlock) {
                    std::cout.write(block.data(), std::streamsize(block.size()));
                    block.clear();
                }
            });
        block += "]\n";
        std::cout.write(block.data(), std::streamsize(block.size()));
        return kExitOk;
    }

    if (!gather([&](std::string log, Origin origin) {
            logs.push_back(std::move(log));
            origins.push_back(origin);
        }))
        return kExitFailed;
    std::vector<TestPtr> read =
        AssetHistories::readAllForHistory(logs, origins, failures, threads);
    std::vector<TestPtr> tests;
    std::vector<std::string> files;
    tests.reserve(read.size());
    files.reserve(read.size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (read[i]) {
            tests.push_back(std::move(read[i]));
            files.push_back(std::move(logs[i]));
        } else if (!reportFailure(i)) {
            return kExitFailed;
        }
    }
    const std::vector<AssetHistory> histories =
        AssetHistories::buildAll(std::move(tests), std::move(files), criteria);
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
