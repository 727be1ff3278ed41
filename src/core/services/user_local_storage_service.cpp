/*
 * Keeps two lists of company records in memory, companies and clients, and mirrors each to the
 * user box under its own key. The public load, save and delete methods only pick a list and a key;
 * _load, _save and _delete do the work, and the last two write through _store. Report defaults and
 * folders have no copy in memory: they are read from the box at each call. init comes before the
 * rest, because it opens the box.
 */
#include "core/services/user_local_storage_service.h"

#include <algorithm>
#include <exception>

#include <QLoggingCategory>

#include "core/storage/local_storage_service.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcUserStorage, "zelmor.core.userstorage")

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

UserLocalStorageService& UserLocalStorageService::instance() {
    // Deliberately leaked: services outlive every screen and are never torn down.
    static auto* service = new UserLocalStorageService(LocalStorageService::instance());
    return *service;
}

UserLocalStorageService::UserLocalStorageService(LocalStorageService& storage, QObject* parent)
    : QObject(parent), _storage(storage) {}

void UserLocalStorageService::init() {
    if (_started) {
        return;
    }
    _started = true;
    _storage.initUser();
    loadCompanies();
    loadClients();
    // changed() has gone out twice by now, once per list; a slot on the first one sees the
    // companies while the clients are still empty.
    emit loaded();
}

void UserLocalStorageService::loadCompanies() {
    _load(_companies, LocalStorageService::kCompaniesKey);
}

void UserLocalStorageService::loadClients() {
    _load(_clients, LocalStorageService::kClientsKey);
}

void UserLocalStorageService::saveCompany(const CompanyModel& company) {
    _save(_companies, LocalStorageService::kCompaniesKey, company);
}

void UserLocalStorageService::saveClient(const CompanyModel& client) {
    _save(_clients, LocalStorageService::kClientsKey, client);
}

void UserLocalStorageService::deleteCompany(const CompanyModel& company) {
    _delete(_companies, LocalStorageService::kCompaniesKey, company);
}

void UserLocalStorageService::deleteClient(const CompanyModel& client) {
    _delete(_clients, LocalStorageService::kClientsKey, client);
}

Json UserLocalStorageService::reportDefaults() {
    try {
        Json stored = _storage.getList(LocalStorageService::kReportDefaultsKey);
        if (stored.is_array()) {
            return stored;
        }
    } catch (const std::exception& error) {
        qCWarning(lcUserStorage).noquote()
            << "Reading the report defaults failed -" << error.what();
    }
    return Json::array();
}

void UserLocalStorageService::rememberReportDefaults(const Json& entry) {
    Json list = reportDefaults();
    list.push_back(entry);
    Json kept = Json::array();
    // Index of the oldest entry to keep: with 51 entries it is 1, which drops entry 0. The size
    // test also keeps the unsigned subtraction from wrapping when there are fewer than 50.
    const std::size_t first =
        list.size() > kMaxReportDefaults ? list.size() - kMaxReportDefaults : 0;
    for (std::size_t at = first; at < list.size(); ++at) {
        kept.push_back(list[at]);
    }
    try {
        _storage.insertList(LocalStorageService::kReportDefaultsKey, kept);
    } catch (const std::exception& error) {
        qCWarning(lcUserStorage).noquote()
            << "Storing the report defaults failed -" << error.what();
    }
}

std::optional<std::string> UserLocalStorageService::lastFolder(std::string_view purpose) {
    try {
        const Json stored = _storage.getList(LocalStorageService::kFoldersKey);
        for (const Json& entry : stored) {
            // An entry without a text folder is passed over and the search goes on, so a later
            // entry for the same purpose can still answer.
            if (entry.is_object() && entry.value("purpose", std::string()) == purpose &&
                entry.contains("folder") && entry["folder"].is_string()) {
                return entry["folder"].get<std::string>();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcUserStorage).noquote() << "Reading the last folders failed -" << error.what();
    }
    return std::nullopt;
}

void UserLocalStorageService::rememberFolder(std::string_view purpose, const std::string& folder) {
    Json kept = Json::array();
    // Reading and writing share one try block: if the read throws, nothing is written and the
    // stored folders stay as they were.
    try {
        for (const Json& entry : _storage.getList(LocalStorageService::kFoldersKey)) {
            // Copies the entries of other purposes and leaves out this one's, so the purpose ends
            // up with a single entry, placed last. Elements that are not objects are dropped on
            // the way.
            if (entry.is_object() && entry.value("purpose", std::string()) != purpose) {
                kept.push_back(entry);
            }
        }
        kept.push_back(Json{{"purpose", std::string(purpose)}, {"folder", folder}});
        _storage.insertList(LocalStorageService::kFoldersKey, kept);
    } catch (const std::exception& error) {
        qCWarning(lcUserStorage).noquote() << "Storing the last folder failed -" << error.what();
    }
}

void UserLocalStorageService::_load(CompanyList& list, std::string_view key) {
    list.clear();
    const Json stored = _storage.getList(key);
    std::size_t skipped = 0;
    if (stored.is_array()) {
        for (std::size_t index = 0; index < stored.size(); ++index) {
            try {
                CompanyModel company = CompanyModel::fromJson(stored[index]);
                // With stored ids 1, 2, 1 the third element is dropped here. A duplicate does not
                // raise skipped, so it alone does not cause a kept copy.
                const bool known = std::any_of(list.begin(), list.end(), [&](const auto& entry) {
                    return entry.id == company.id;
                });
                if (!known) {
                    list.push_back(std::move(company));
                }
            } catch (const std::exception& error) {
                // Left out of memory; the stored list is kept aside below before a save can
                // drop it from the box.
                ++skipped;
                qCWarning(lcUserStorage).noquote()
                    << "Skipped element" << index << "of" << qText(key) << "-" << error.what();
            }
        }
    }
    // Comes before changed(), since a slot may save at once and _store would then write only the
    // records that could be read.
    if (skipped > 0) {
        _storage.keepPartlyReadList(key, skipped);
    }
    emit changed();
}

void UserLocalStorageService::_save(CompanyList& list, std::string_view key,
                                    const CompanyModel& record) {
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const auto& candidate) { return candidate.id == record.id; });
    if (entry != list.end()) {
        entry->updateFromClone(record);
    } else {
        list.push_back(record);
    }
    // _store catches and logs a std::exception, so changed() still goes out and screens show the
    // record even when it could not be stored.
    _store(list, key);
    emit changed();
}

void UserLocalStorageService::_delete(CompanyList& list, std::string_view key,
                                      const CompanyModel& record) {
    std::erase_if(list, [&](const auto& entry) { return entry.id == record.id; });
    _store(list, key);
    emit changed();
}

void UserLocalStorageService::_store(const CompanyList& list, std::string_view key) {
    // The list is written whole each time, so deleting the last record stores an empty array under
    // the key.
    Json json = Json::array();
    for (const auto& company : list) {
        json.push_back(company.toJson());
    }
    try {
        _storage.insertList(key, json);
    } catch (const std::exception& error) {
        // Only a box that never opened gets here: a write that fails is kept and told by the
        // storage, which writes it again at the next save. The list in memory is still right.
        qCWarning(lcUserStorage).noquote() << "Storing" << qText(key) << "failed -" << error.what();
    }
}

}  // namespace zelmor
