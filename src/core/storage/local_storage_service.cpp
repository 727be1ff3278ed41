#include "core/storage/local_storage_service.h"

#include <utility>

#include <QLoggingCategory>
#include <QString>

#include "core/storage/box.h"
#include "core/storage/documents_folder.h"

Q_LOGGING_CATEGORY(lcLocalStorage, "zelmor.storage.local")

namespace zelmor {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
}

void LocalStorageService::initUser() {
    if (_userStarted) {
        return;
    }
    _userStarted = true;
    _dbUser = Box::open(_directory, kUserBox);
}

std::filesystem::path LocalStorageService::boxFile(std::string_view name) const {
    return _directory / (Box::fileStem(name) + std::string(Box::kFileExtension));
}

std::vector<std::filesystem::path> LocalStorageService::damagedCopies() const {
    std::vector<std::filesystem::path> copies;
    for (const auto* box : {&_dbApp, &_dbUser}) {
        if (*box && !(*box)->damagedCopy().empty()) {
            copies.push_back((*box)->damagedCopy());
        }
    }
    return copies;
}

Box& LocalStorageService::openedUserBox() const {
    return openedBox(_dbUser, kUserBox);
}

Json LocalStorageService::getList(std::string_view key) const {
    const BoxValue* stored = openedUserBox().get(textKey(key));
    if (stored == nullptr) {
        return Json::array();
    }
    if (stored->kind() != BoxValue::kText) {
        qCWarning(lcLocalStorage).noquote()
            << qText(key) << "holds a" << qText(boxValueKindName(stored->kind()))
            << "value instead of JSON text; reading it as an empty list";
        return Json::array();
    }
    Json list = Json::parse(stored->as<std::string>(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        qCWarning(lcLocalStorage).noquote()
            << qText(key) << "does not hold the JSON text of an array; reading it as an empty list";
        return Json::array();
    }
    return list;
}

void LocalStorageService::insertList(std::string_view key, const Json& list) {
    if (!list.is_array()) {
        throw ArgumentError("a stored list must be a JSON array, not " +
                            std::string(list.type_name()));
    }
    Box& box = openedUserBox();
    // Texts of records are UTF-8 already; should one not be, a replacement character in one
    // field is better than losing the whole list's save.
    std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
    try {
        box.put(textKey(key), BoxValue(std::move(text)));
    } catch (const StorageError& error) {
        qCWarning(lcLocalStorage).noquote() << "saving" << qText(key) << "failed:" << error.what();
    }
}

Json LocalStorageService::getMapApp() const {
    const BoxValue* stored = openedBox(_dbApp, kAppBox).get(textKey(kSettingsKey));
    Json map = Json::object();
    if (stored == nullptr) {
        return map;
    }
    if (stored->kind() != BoxValue::kMap) {
        qCWarning(lcLocalStorage).noquote()
            << qText(kSettingsKey) << "holds a" << qText(boxValueKindName(stored->kind()))
            << "value instead of a map; reading it as an empty map";
        return map;
    }
    for (const auto& [key, value] : stored->as<BoxMap>()) {
        map[boxValueAsText(key)] = boxValueToJson(value);
    }
    return map;
}

void LocalStorageService::insertMapApp(const Json& map) {
    if (!map.is_object()) {
        throw ArgumentError("the settings must be a JSON object, not " +
                            std::string(map.type_name()));
    }
    Box& box = openedBox(_dbApp, kAppBox);
    BoxValue value = boxValueFromJson(map);
    try {
        box.put(textKey(kSettingsKey), std::move(value));
    } catch (const StorageError& error) {
        qCWarning(lcLocalStorage).noquote()
            << "saving" << qText(kSettingsKey) << "failed:" << error.what();
    }
}

}  // namespace zelmor
