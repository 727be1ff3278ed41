#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "core/storage/box_value.h"
#include "domain/enums/enum_table.h"

namespace zelmor {

class Box;

// A value that a save could not write: under which key, and the system's error number (ENOSPC
// for a full disk, and so on).
struct UnsavedValue {
    std::string key;
    int systemError = 0;
};

// A copy of stored data that could not be read, kept beside the boxes before anything replaced
// it: a whole box file (a damaged end was cut off, or frames were skipped) or the stored value of
// one key that does not read (a list whose JSON is broken).
struct StorageDamage {
    enum class Kind { box, value };

    Kind kind = Kind::box;
    std::string name;  // the box's name, or the key
    std::filesystem::path copy;
    bool tailCut = false;           // a box: its damaged end was cut off
    std::size_t skippedFrames = 0;  // a box: intact frames it could not decode
    std::size_t skippedElements = 0;  // a value: list elements the program could not use
};

// The two boxes the program keeps between runs: "db_app" (the settings map) and
// "db_app_static_storage" (the client, company and device lists as JSON texts). Used from the
// user-interface thread only.
//
// Nothing stored is lost without a word. A save that cannot be written (a full disk, an
// input/output error) keeps its value here, reads see it, and it is written again at the next
// save of any key or by retryUnsaved(); unsavedChanged() tells. A stored value that does not
// read, and the damaged parts of a box file, are copied beside the boxes before anything
// replaces them; damageKept() tells, once per copy.
class LocalStorageService : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view kAppBox = "db_app";
    static constexpr std::string_view kUserBox = "db_app_static_storage";
    static constexpr std::string_view kSettingsKey = "db_app_settings";
    static constexpr std::string_view kClientsKey = "db_clients";
    static constexpr std::string_view kCompaniesKey = "db_companies";
    static constexpr std::string_view kDevicesKey = "db_devices";
    static constexpr std::string_view kReportDefaultsKey = "db_report_defaults";
    static constexpr std::string_view kFoldersKey = "db_folders";
    // A stored value that does not read is copied to "<key><this><time>.json" beside the boxes.
    static constexpr std::string_view kDamagedValueInfix = "-damaged-";
    static constexpr std::string_view kDamagedValueSuffix = ".json";

    // The process-wide instance, on the documents folder (DocumentsFolder).
    static LocalStorageService& instance();

    // A service on another folder; tests use their own temporary folders.
    explicit LocalStorageService(std::filesystem::path directory);
    ~LocalStorageService() override;

    // Open "db_app" / "db_app_static_storage"; once each, later calls return at once, also after
    // a failed first call (the program does not retry; reads then raise a StateError). A box
    // held open by another process is a BoxLockedError; other failures a StorageError, or a
    // BoxUnreadableError for a box file larger than any box.
    void initApp();
    void initUser();

    // The file of the box `name` (kAppBox, kUserBox) in this service's folder.
    std::filesystem::path boxFile(std::string_view name) const;

    // The JSON array stored under `key` of the user box (or the one a failed save left waiting);
    // an empty array when the key is missing or its value is not the JSON text of an array. Such
    // a value is first copied beside the boxes (damageKept), since the next save replaces it.
    Json getList(std::string_view key);
    // Tells that some elements of the stored list under `key` could not be used (written by
    // another version, or damaged): the next save would drop them, so the stored value is first
    // copied beside the boxes, once, as for a value that does not read (damageKept, with
    // `skippedElements`). Until the copy is made, saves of the key wait.
    void keepPartlyReadList(std::string_view key, std::size_t skippedElements);
    // Stores the JSON text of the whole list (an array, else an ArgumentError) under `key` of
    // the user box. A write that fails is kept (see above), not raised.
    void insertList(std::string_view key, const Json& list);
    // The settings map of the app box (an object of texts); an empty object when missing, or
    // when the stored value is not a map (which is copied aside first, as for getList).
    Json getMapApp();
    // Stores `map` (an object, else an ArgumentError) as a box map under "db_app_settings". A
    // write that fails is kept, not raised.
    void insertMapApp(const Json& map);

    // What failed saves left unwritten, in the order they first failed.
    std::vector<UnsavedValue> unsaved() const;
    // Writes again every value a save could not write; true when nothing is left unsaved.
    // Always emits unsavedChanged(), so that whoever asked hears the outcome.
    bool retryUnsaved();

    const std::filesystem::path& directory() const { return _directory; }

signals:
    // A save failed (once per failed attempt, also when the same values fail again), or the
    // values failed saves had left were written. unsaved() tells what is left.
    void unsavedChanged();
    void damageKept(const zelmor::StorageDamage& damage);

private:
    struct Pending {
        bool appBox;
        std::string key;
        BoxValue value;
        int systemError = 0;
    };

    Box& openedUserBox() const;
    Box& openedAppBox() const;
    void reportDamage(const Box& box);
    const Pending* pending(std::string_view key) const;
    void save(bool appBox, std::string_view key, BoxValue value);
    void writeUnsaved(bool asked, bool failedBefore);
    // Copies the unreadable `value` of `key` beside the boxes, unless a copy with the same
    // content is there already. Returns 0, or the errno of a copy that could not be made.
    int keepAside(std::string_view key, const BoxValue& value, std::size_t skippedElements = 0);
    bool readable(std::string_view key, const BoxValue& value) const;

    std::filesystem::path _directory;
    bool _appStarted = false;
    bool _userStarted = false;
    std::unique_ptr<Box> _dbApp;
    std::unique_ptr<Box> _dbUser;
    std::vector<Pending> _unsaved;
    // Keys whose stored value was found readable or was copied aside: a save may replace it.
    std::set<std::string, std::less<>> _safeToReplace;
    // Keys whose stored list was read in part (keepPartlyReadList), with how many elements were
    // left out: unreadable until copied aside.
    std::map<std::string, std::size_t, std::less<>> _partlyRead;
};

}  // namespace zelmor
