#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmor {

// Copies of stored data that could not be read, kept beside it instead of being thrown away:
// "<prefix><time>[-n]<suffix>" in one folder, for example "db_app.box.damaged-20261215-134501"
// (a box file) or "db_clients-damaged-20261215-134501.json" (the text of one stored list). The
// time is local, to the second; copies made within the same second are numbered on, so that the
// names keep telling their order.
class DamagedCopies {
public:
    // How many copies of one kind stay: the oldest, which holds the first damage as it was found,
    // and the newest ones.
    static constexpr std::size_t kKept = 5;

    DamagedCopies(std::filesystem::path folder, std::string prefix, std::string suffix = {});

    // A name for a new copy that no file has yet.
    std::filesystem::path nextName() const;
    // The copies there are, oldest first.
    std::vector<std::filesystem::path> list() const;
    // Removes copies beyond kKept, from the second oldest on: the oldest and the kKept - 1
    // newest stay. Failures to remove are only logged.
    void prune() const;

private:
    std::filesystem::path _folder;
    std::string _prefix;
    std::string _suffix;
};

}  // namespace zelmor
