#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "domain/models/company_model.h"

namespace zelmor {

class LocalStorageService;

using CompanyList = std::vector<CompanyModel>;

// Holds the user's own companies and the client list in memory and keeps the user box in step
// with them. The two lists are owned here and live as long as the service: screens keep a
// reference, listen to changed() and read the same list object again, which every load, save
// and delete changes in place. Used from the user-interface thread only.
class UserLocalStorageService : public QObject {
    Q_OBJECT

public:
    // The process-wide instance, over LocalStorageService::instance(); never destroyed.
    static UserLocalStorageService& instance();

    // A service over another store; tests use one on a temporary folder.
    explicit UserLocalStorageService(LocalStorageService& storage, QObject* parent = nullptr);

    // Start-up step: opens the user box, loads the companies, then the clients, and emits
    // loaded(). Runs once: the flag is set before the work, so a second call (even one made
    // from a slot while the first is still running) returns at once. A box that cannot be
    // opened throws, ends this step and is not retried.
    void init();
    bool isStarted() const { return _started; }

    // Rebuild a list from the box. Elements are taken in stored order; an element whose id is
    // already in the list is skipped (the first one wins), and an element that does not read as
    // a company is logged and skipped, so one damaged entry does not cost the user the rest.
    // Like save and delete, they need the user box open (init opens it), else a StateError.
    void loadCompanies();
    void loadClients();

    // Copies the record into the entry with the same id (keeping that entry's place), or
    // appends a copy when there is none; then stores the whole list.
    void saveCompany(const CompanyModel& company);
    void saveClient(const CompanyModel& client);

    // Removes every entry with the record's id; then stores the whole list.
    void deleteCompany(const CompanyModel& company);
    void deleteClient(const CompanyModel& client);

    // What the last reports were made with, oldest first, for the next report's defaults: one
    // JSON object per report (see ReportDefaults). Empty when none was made or the list does
    // not read. Remembering keeps the newest kMaxReportDefaults.
    static constexpr std::size_t kMaxReportDefaults = 50;
    Json reportDefaults();
    void rememberReportDefaults(const Json& entry);

    // The folder the user last chose for a purpose ("report", "spreadsheet"), if any.
    std::optional<std::string> lastFolder(std::string_view purpose);
    void rememberFolder(std::string_view purpose, const std::string& folder);

    const CompanyList& companies() const { return _companies; }
    const CompanyList& clients() const { return _clients; }

signals:
    // Once after every load, save and delete, of either list.
    void changed();
    // Once, when init has loaded both lists; the window leaves the loading screen on it.
    void loaded();

private:
    void _load(CompanyList& list, std::string_view key);
    void _save(CompanyList& list, std::string_view key, const CompanyModel& record);
    void _delete(CompanyList& list, std::string_view key, const CompanyModel& record);
    void _store(const CompanyList& list, std::string_view key);

    LocalStorageService& _storage;
    CompanyList _companies;
    CompanyList _clients;
    bool _started = false;
};

}  // namespace zelmor
