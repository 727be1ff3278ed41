/*
 * Keeps one JSON list in local storage that pairs an asset's name with the limits it was judged
 * by, newest first. A lookup scans from the front and falls back from the asset's own entry to the
 * first other one that reads, then to the defaults. Saving rebuilds the whole list with the new
 * entry in front. Storage and parse errors end here as log lines, so callers get usable criteria
 * or a skipped write instead of an exception.
 */
#include "core/judgement/judgement_criteria_store.h"

#include <optional>

#include <QLoggingCategory>
#include <QString>

#include "core/storage/local_storage_service.h"

Q_LOGGING_CATEGORY(lcJudgementCriteria, "zelmor.judgement.criteria")

namespace zelmor {

namespace {

// at() throws when "criteria" is missing, so a missing key ends in the same catch as limits that
// fromJson refuses.
std::optional<JudgementCriteria> readEntry(const Json& entry) {
    try {
        return JudgementCriteria::fromJson(entry.at("criteria"));
    } catch (const std::exception& error) {
        qCWarning(lcJudgementCriteria).noquote()
            << "Stored criteria passed over:" << QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

bool isAsset(const Json& entry, std::string_view asset) {
    const auto name = entry.find("asset");
    return name != entry.end() && name->is_string() && name->get_ref<const std::string&>() == asset;
}

// The stored list; empty when the box cannot be read (it did not open at start-up), so that a
// screen still judges, by the defaults.
Json storedList(LocalStorageService& storage) {
    try {
        return storage.getList(JudgementCriteriaStore::kCriteriaKey);
    } catch (const std::exception& error) {
        qCWarning(lcJudgementCriteria).noquote()
            << "Criteria not read:" << QString::fromUtf8(error.what());
        return Json::array();
    }
}

}  // namespace

namespace {
// Not owned: app() hands out stores that hold a reference to this box, so it must outlive them.
LocalStorageService* appStorageOverride = nullptr;
}  // namespace

JudgementCriteriaStore::JudgementCriteriaStore(LocalStorageService& storage) : _storage(storage) {}

JudgementCriteriaStore JudgementCriteriaStore::app() {
    return JudgementCriteriaStore(appStorageOverride != nullptr ? *appStorageOverride
                                                                : LocalStorageService::instance());
}

void JudgementCriteriaStore::useStorage(LocalStorageService* storage) {
    appStorageOverride = storage;
}

JudgementCriteria JudgementCriteriaStore::criteriaFor(std::string_view asset) const {
    const Json list = storedList(_storage);
    std::optional<JudgementCriteria> lastUsed;
    for (const Json& entry : list) {
        if (!entry.is_object()) {
            continue;
        }
        if (isAsset(entry, asset)) {
            // An own entry that does not read does not end the search; another asset's criteria
            // may still be returned.
            if (auto own = readEntry(entry))
                return *own;
        } else if (!lastUsed) {
            lastUsed = readEntry(entry);
        }
    }
    return lastUsed.value_or(JudgementCriteria{});
}

void JudgementCriteriaStore::remember(std::string_view asset, const JudgementCriteria& criteria) {
    Json list = Json::array();
    // The new entry takes the first place, so at most 499 older ones follow it. Skipping the
    // asset's earlier entry keeps one per asset.
    list.push_back({{"asset", std::string(asset)}, {"criteria", criteria.toJson()}});
    for (const Json& entry : storedList(_storage)) {
        if (list.size() >= kMaxAssets)
            break;
        if (entry.is_object() && !isAsset(entry, asset))
            list.push_back(entry);
    }
    // Like every list of the box, a write that fails is noted and the next one replaces it.
    try {
        _storage.insertList(kCriteriaKey, list);
    } catch (const std::exception& error) {
        qCWarning(lcJudgementCriteria).noquote()
            << "Criteria not kept:" << QString::fromUtf8(error.what());
    }
}

}  // namespace zelmor
