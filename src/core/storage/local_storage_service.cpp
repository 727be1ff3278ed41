/*
 * Stores lists as JSON text in the user box and the settings as a map in the app box, and keeps
 * values that could not be written waiting in memory. Reads look at the waiting values before the
 * box, and every save passes through that queue to writeUnsaved. A stored value that cannot be
 * read is copied to a file by keepAside before a save replaces it; _safeToReplace holds the keys
 * that need no such copy, _partlyRead those whose list was only partly usable. initApp and
 * initUser must run before their box is used, or the access throws a StateError.
 */
#include "core/storage/local_storage_service.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include <QLoggingCategory>
#include <QString>

#include "core/helpers/regular_file.h"
#include "core/storage/box.h"
#include "core/storage/damaged_copies.h"
#include "core/storage/documents_folder.h"

Q_LOGGING_CATEGORY(lcLocalStorage, "zelmor.storage.local")

namespace zelmor {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

BoxKey textKey(std::string_view key) {
    return std::string(key);
}

Box& openedBox(const std::unique_ptr<Box>& box, std::string_view name) {
    if (!box) {
        throw StateError("the box '" + std::string(name) + "' is not open");
    }
    return *box;
}

// The stored list under a key, or nothing when its value is not the JSON text of an array.
std::optional<Json> listOf(const BoxValue& value) {
    if (value.kind() != BoxValue::kText) {
        return std::nullopt;
    }
    // Parsing without exceptions gives a discarded value for malformed text, which the next line
    // turns into "no list".
    Json list = Json::parse(value.as<std::string>(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        return std::nullopt;
    }
    return list;
}

// The value must be a map, or as() throws. getMapApp checks this for the stored value, and
// insertMapApp queues nothing but converted objects.
Json mapOf(const BoxValue& value) {
    Json map = Json::object();
    for (const auto& [key, entry] : value.as<BoxMap>()) {
        map[boxValueAsText(key)] = boxValueToJson(entry);
    }
    return map;
}

// Comparing sizes first spares reading files that cannot match. A file that cannot be measured or
// opened counts as different, so the caller makes another copy rather than relying on one it could
// not check.
bool sameContent(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) != text.size() || error) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? content == text : false;
}

}  // namespace

LocalStorageService& LocalStorageService::instance() {
    // Never destroyed: the boxes stay open, and locked, for the life of the process.
    static auto* service = new LocalStorageService(DocumentsFolder::path());
    return *service;
}

LocalStorageService::LocalStorageService(std::filesystem::path directory)
    : _directory(std::move(directory)) {}

LocalStorageService::~LocalStorageService() = default;

void LocalStorageService::initApp() {
    if (_appStarted) {
        return;
    }
    _appStarted = true;
    _dbApp = Box::open(_directory, kAppBox);
    // Comes after the box is assigned, so a listener called by the signal can already read from
    // it.
    reportDamage(*_dbApp);
}

void LocalStorageService::initUser() {
    if (_userStarted) {
        return;
    }
    _userStarted = true;
    _dbUser = Box::open(_directory, kUserBox);
    reportDamage(*_dbUser);
}

void LocalStorageService::reportDamage(const Box& box) {
    if (box.damagedCopy().empty()) {
        return;
    }
    emit damageKept(StorageDamage{StorageDamage::Kind::box, box.name(), box.damagedCopy(),
                                  box.tailCut(), box.skippedFrames().size()});
}

std::filesystem::path LocalStorageService::boxFile(std::string_view name) const {
    return _directory / (Box::fileStem(name) + std::string(Box::kFileExtension));
}

Box& LocalStorageService::openedUserBox() const {
    return openedBox(_dbUser, kUserBox);
}

Box& LocalStorageService::openedAppBox() const {
    return openedBox(_dbApp, kAppBox);
}

// Entries are matched by key alone, whichever box they are bound for, so a key must belong to one
// box. The pointer leads into _unsaved and must not be used after that changes.
const LocalStorageService::Pending* LocalStorageService::pending(std::string_view key) const {
    const auto found = std::find_if(_unsaved.begin(), _unsaved.end(),
                                    [&](const Pending& entry) { return entry.key == key; });
    return found == _unsaved.end() ? nullptr : &*found;
}

bool LocalStorageService::readable(std::string_view key, const BoxValue& value) const {
    // Such a list parses as an array, so the kind test below would pass it although some of its
    // elements were unusable.
    if (_partlyRead.contains(key)) {
        return false;
    }
    return key == kSettingsKey ? value.kind() == BoxValue::kMap : listOf(value).has_value();
}

// Returns 0 once a copy of the value exists, otherwise a system error number. The key enters
// _safeToReplace only after the copy is found or written, so a failed attempt leaves the key to be
// checked again by the next save.
int LocalStorageService::keepAside(std::string_view key, const BoxValue& value,
                                   std::size_t skippedElements) {
    const std::string text =
        value.kind() == BoxValue::kText
            ? value.as<std::string>()
            : boxValueToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
    const DamagedCopies copies(_directory, std::string(key) + std::string(kDamagedValueInfix),
                               std::string(kDamagedValueSuffix));
    // Without this search, a damaged value that nobody overwrites would gain another copy on each
    // read.
    for (const auto& copy : copies.list()) {
        if (sameContent(copy, text)) {
            // Kept, and told, at an earlier start.
            _safeToReplace.insert(std::string(key));
            return 0;
        }
    }
    const std::filesystem::path copy = copies.nextName();
    std::string reason;
    if (!replaceFileContents(
            copy, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            reason)) {
        // Read before the logging below, which may change errno. EIO stands in for 0, because
        // writeUnsaved takes 0 to mean that the value may be replaced.
        const int error = errno != 0 ? errno : EIO;
        qCWarning(lcLocalStorage).noquote()
            << "cannot keep the unreadable value of" << qText(key) << "as" << qPath(copy) << ":"
            << QString::fromStdString(reason);
        return error;
    }
    qCWarning(lcLocalStorage).noquote()
        << "kept the unreadable value of" << qText(key) << "as" << qPath(copy);
    _safeToReplace.insert(std::string(key));
    // Runs after the new copy is written, so that copy counts among those to keep.
    copies.prune();
    StorageDamage damage{StorageDamage::Kind::value, std::string(key), copy};
    damage.skippedElements = skippedElements;
    emit damageKept(damage);
    return 0;
}

Json LocalStorageService::getList(std::string_view key) {
    const Box& box = openedUserBox();
    if (const Pending* waiting = pending(key)) {
        // The box still holds the older value while this one waits. insertList queues nothing but
        // dumped arrays, so the parse yields a list.
        return *listOf(waiting->value);
    }
    const BoxValue* stored = box.get(textKey(key));
    if (stored == nullptr) {
        return Json::array();
    }
    if (std::optional<Json> list = listOf(*stored)) {
        return std::move(*list);
    }
    qCWarning(lcLocalStorage).noquote()
        << qText(key) << "holds a" << qText(boxValueKindName(stored->kind()))
        << "value that is not the JSON text of an array; reading it as an empty list";
    // A copy that fails now is tried again before a save replaces the value.
    keepAside(key, *stored);
    return Json::array();
}

void LocalStorageService::keepPartlyReadList(std::string_view key, std::size_t skippedElements) {
    const Box& box = openedUserBox();
    if (skippedElements == 0 || pending(key) != nullptr) {
        // A value waiting to be written is this run's own, not what was stored.
        return;
    }
    const BoxValue* stored = box.get(textKey(key));
    if (stored == nullptr) {
        return;
    }
    qCWarning(lcLocalStorage).noquote() << skippedElements << "elements of" << qText(key)
                                        << "could not be used; keeping the stored list aside";
    _partlyRead.insert_or_assign(std::string(key), skippedElements);
    // An earlier save or copy may have cleared this key. Left in the set, it would let
    // writeUnsaved skip its check and replace the list without a copy. keepAside puts the key back
    // when it succeeds; if it fails, the _partlyRead entry carries the count to the next attempt.
    _safeToReplace.erase(std::string(key));
    // A copy that fails now is tried again before a save replaces the value.
    keepAside(key, *stored, skippedElements);
}

void LocalStorageService::insertList(std::string_view key, const Json& list) {
    if (!list.is_array()) {
        throw ArgumentError("a stored list must be a JSON array, not " +
                            std::string(list.type_name()));
    }
    // Called for its StateError alone: a closed box is refused before anything is queued for it.
    openedUserBox();
    // Texts of records are UTF-8 already; should one not be, a replacement character in one
    // field is better than losing the whole list's save.
    save(false, key, BoxValue(list.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

Json LocalStorageService::getMapApp() {
    const Box& box = openedAppBox();
    if (const Pending* waiting = pending(kSettingsKey)) {
        return mapOf(waiting->value);
    }
    const BoxValue* stored = box.get(textKey(kSettingsKey));
    if (stored == nullptr) {
        return Json::object();
    }
    if (stored->kind() != BoxValue::kMap) {
        qCWarning(lcLocalStorage).noquote()
            << qText(kSettingsKey) << "holds a" << qText(boxValueKindName(stored->kind()))
            << "value instead of a map; reading it as an empty map";
        // The result can be ignored: after a failure the key stays out of _safeToReplace, so the
        // next save of the settings tries the copy again.
        keepAside(kSettingsKey, *stored);
        return Json::object();
    }
    return mapOf(*stored);
}

void LocalStorageService::insertMapApp(const Json& map) {
    if (!map.is_object()) {
        throw ArgumentError("the settings must be a JSON object, not " +
                            std::string(map.type_name()));
    }
    openedAppBox();
    // The conversion runs before save() is entered, so a value it refuses, such as an integer
    // above the signed 64-bit range, leaves the queue as it was.
    save(true, kSettingsKey, boxValueFromJson(map));
}

std::vector<UnsavedValue> LocalStorageService::unsaved() const {
    std::vector<UnsavedValue> values;
    values.reserve(_unsaved.size());
    for (const Pending& entry : _unsaved) {
        values.push_back(UnsavedValue{entry.key, entry.systemError});
    }
    return values;
}

// Also returns true when nothing was waiting. The signal goes out in either case, because the
// first argument asks for it.
bool LocalStorageService::retryUnsaved() {
    writeUnsaved(true, !_unsaved.empty());
    return _unsaved.empty();
}

// Every save replaces the key's whole value, so only the newest value of a key waits; and every
// save writes whatever earlier failures left, so the next change of anything repairs the boxes.
void LocalStorageService::save(bool appBox, std::string_view key, BoxValue value) {
    // Must be read before the new value is queued, since from then on the queue is not empty.
    const bool failedBefore = !_unsaved.empty();
    const auto found = std::find_if(_unsaved.begin(), _unsaved.end(),
                                    [&](const Pending& entry) { return entry.key == key; });
    if (found != _unsaved.end()) {
        // Replacing in place keeps the entry's position and leaves one entry for the key.
        found->value = std::move(value);
    } else {
        _unsaved.push_back(Pending{appBox, std::string(key), std::move(value)});
    }
    writeUnsaved(false, failedBefore);
}

// Tries each waiting entry in turn; one that fails stays in the queue with its error and does not
// hold up those behind it.
void LocalStorageService::writeUnsaved(bool asked, bool failedBefore) {
    const std::size_t waiting = _unsaved.size();
    bool failed = false;
    for (auto it = _unsaved.begin(); it != _unsaved.end();) {
        Box& box = it->appBox ? openedAppBox() : openedUserBox();
        int error = 0;
        // Skipping known keys spares parsing the whole stored list on each save. A key gets here
        // once its value was written or copied aside in this run.
        if (!_safeToReplace.contains(it->key)) {
            // A value that does not read is copied aside before this save replaces it; without
            // the copy the save waits.
            const BoxValue* stored = box.get(textKey(it->key));
            if (stored != nullptr && !readable(it->key, *stored)) {
                const auto partly = _partlyRead.find(it->key);
                error = keepAside(it->key, *stored,
                                  partly == _partlyRead.end() ? 0 : partly->second);
            }
        }
        if (error == 0) {
            try {
                // The entry leaves the queue only after put() returns, so a failed write loses
                // nothing. Both sets are updated before the erase because they read the key from
                // the entry. The erase already yields the next entry, hence the continue past the
                // increment.
                box.put(textKey(it->key), it->value);
                _safeToReplace.insert(it->key);
                _partlyRead.erase(it->key);
                it = _unsaved.erase(it);
                continue;
            } catch (const BoxWriteError& writeError) {
                error = writeError.systemError();
                qCWarning(lcLocalStorage).noquote()
                    << "saving" << qText(it->key) << "failed:" << writeError.what();
            } catch (const StorageError& storageError) {
                error = EIO;
                qCWarning(lcLocalStorage).noquote()
                    << "saving" << qText(it->key) << "failed:" << storageError.what();
            } catch (const ArgumentError&) {
                // A value no box can hold is the caller's fault and would never be written.
                _unsaved.erase(it);
                throw;
            }
        }
        it->systemError = error;
        failed = true;
        ++it;
    }
    // A plain save that succeeds with nothing left over stays silent. If A failed earlier and a
    // save of B now writes both, the queue shrinks from 2 to 0 and listeners are told. The signal
    // follows the loop, so a listener that calls unsaved() sees the final state.
    if (failed || asked || (failedBefore && _unsaved.size() < waiting)) {
        emit unsavedChanged();
    }
}

}  // namespace zelmor
