#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor {

class Box;

// The two boxes the program keeps between runs: "db_app" (the settings map) and
// "db_app_static_storage" (the client, company and device lists as JSON texts). Used from the
// user-interface thread only.
class LocalStorageService {
public:
    static constexpr std::string_view kAppBox = "db_app";
    static constexpr std::string_view kUserBox = "db_app_static_storage";
    static constexpr std::string_view kSettingsKey = "db_app_settings";
    static constexpr std::string_view kClientsKey = "db_clients";
    static constexpr std::string_view kCompaniesKey = "db_companies";
    static constexpr std::string_view kDevicesKey = "db_devices";

    // The process-wide instance, on the documents folder (DocumentsFolder).
    static LocalStorageService& instance();

    // A service on another folder; tests use their own temporary folders.
    explicit LocalStorageService(std::filesystem::path directory);
    ~LocalStorageService();

    // Open "db_app" / "db_app_static_storage"; once each, later calls return at once, also after
    // a failed first call (the program does not retry; reads then raise a StateError). A box
    // held open by another process is a BoxLockedError; other failures a StorageError, or a
    // FormatError for a box file whose frames cannot be decoded.
    void initApp();
    void initUser();

    // The file of the box `name` (kAppBox, kUserBox) in this service's folder.
    std::filesystem::path boxFile(std::string_view name) const;
    // The copies of damaged box files that opening the boxes kept, for telling the user.
    std::vector<std::filesystem::path> damagedCopies() const;

    // The JSON array stored under `key` of the user box; an empty array when the key is
    // missing or its text is not a JSON array (with a logged note).
    Json getList(std::string_view key) const;
    // Stores the JSON text of the whole list (an array, else an ArgumentError) under `key` of
    // the user box. A write that fails is logged, not raised: the next save replaces the value.
    void insertList(std::string_view key, const Json& list);
    // The settings map of the app box (an object of texts); an empty object when missing.
    Json getMapApp() const;
    // Stores `map` (an object, else an ArgumentError) as a box map under "db_app_settings". A
    // write that fails is logged, not raised.
    void insertMapApp(const Json& map);

    const std::filesystem::path& directory() const { return _directory; }

private:
    Box& openedUserBox() const;

    std::filesystem::path _directory;
    bool _appStarted = false;
    bool _userStarted = false;
    std::unique_ptr<Box> _dbApp;
    std::unique_ptr<Box> _dbUser;
};

}  // namespace zelmor
