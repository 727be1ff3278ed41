/*
 * Names, lists and thins out the copies of damaged data in one folder, going by file names alone.
 * Nothing is remembered between calls: each one scans the folder again. No copy is written here; a
 * caller asks nextName() for a path, writes the file there and then calls prune(), which relies on
 * the order that list() gives.
 */
#include "core/storage/damaged_copies.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <QLoggingCategory>
#include <QString>

Q_LOGGING_CATEGORY(lcDamagedCopies, "zelmor.storage.damaged")

namespace zelmor {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStampLength = 15;  // 20261215-134501

std::string stampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace

DamagedCopies::DamagedCopies(fs::path folder, std::string prefix, std::string suffix)
    : _folder(std::move(folder)), _prefix(std::move(prefix)), _suffix(std::move(suffix)) {}

// The number goes one above the highest in use for this second, so gaps are not filled and a later
// copy sorts later. With the plain name and "-3" present, the result is "-4". A folder that cannot
// be opened counts as empty and gives the plain name.
fs::path DamagedCopies::nextName() const {
    const std::string base = _prefix + stampNow();
    long highest = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(_folder, error)) {
        std::string name = entry.path().filename().native();
        if (!name.ends_with(_suffix)) {
            continue;
        }
        name.resize(name.size() - _suffix.size());
        if (name == base) {
            highest = std::max(highest, 1L);
        } else if (name.starts_with(base + "-")) {
            highest = std::max(highest, std::strtol(name.c_str() + base.size() + 1, nullptr, 10));
        }
    }
    return _folder / ((highest == 0 ? base : base + "-" + std::to_string(highest + 1)) + _suffix);
}

std::vector<fs::path> DamagedCopies::list() const {
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(_folder, error)) {
        std::string name = entry.path().filename().native();
        // The length test keeps prefix and suffix from overlapping and guarantees that both substr
        // calls below start inside the name.
        if (!name.starts_with(_prefix) || !name.ends_with(_suffix) ||
            name.size() < _prefix.size() + kStampLength + _suffix.size()) {
            continue;
        }
        name.resize(name.size() - _suffix.size());
        // By time, then by the number that tells copies of the same second apart ("-2", "-3").
        const std::string stamp = name.substr(_prefix.size(), kStampLength);
        const std::string rest = name.substr(_prefix.size() + kStampLength);
        // Skips the hyphen, so "-2" gives 2. Comparing numbers rather than text puts "-10" after
        // "-9".
        const long number = rest.empty() ? 1L : std::strtol(rest.c_str() + 1, nullptr, 10);
        copies.emplace_back(std::pair(stamp, number), entry.path());
    }
    // Stamps have a fixed width and start with the year, so comparing them as text compares the
    // times they spell.
    std::sort(copies.begin(), copies.end());
    std::vector<fs::path> paths;
    paths.reserve(copies.size());
    for (auto& [age, path] : copies) {
        paths.push_back(std::move(path));
    }
    return paths;
}

// The oldest copy stays: it is the only one that holds the data as it was when damage was
// first found; every later copy starts from what was left after that.
void DamagedCopies::prune() const {
    const std::vector<fs::path> copies = list();
    if (copies.size() <= kKept) {
        return;
    }
    // With 7 copies and kKept at 5, indexes 1 and 2 go, and 0 and 3 to 6 stay.
    for (std::size_t i = 1; i + kKept - 1 < copies.size(); ++i) {
        std::error_code error;
        if (fs::remove(copies[i], error)) {
            qCInfo(lcDamagedCopies).noquote()
                << "removed the old damaged copy" << QString::fromStdString(copies[i].string());
        } else if (error) {
            qCWarning(lcDamagedCopies).noquote() << "cannot remove the old damaged copy"
                                                 << QString::fromStdString(copies[i].string())
                                                 << ":" << QString::fromStdString(error.message());
        }
    }
}

}  // namespace zelmor
