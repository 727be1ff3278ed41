#include "core/judgement/judgement_criteria_store.h"

#include <optional>

#include <QLoggingCategory>
#include <QString>

#include "core/storage/local_storage_service.h"

Q_LOGGING_CATEGORY(lcJudgementCriteria, "zelmor.judgement.criteria")

namespace zelmor {

namespace {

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

}  // namespace

JudgementCriteriaStore::JudgementCriteriaStore(LocalStorageService& storage)
    : _storage(storage) {}

JudgementCriteria JudgementCriteriaStore::criteriaFor(std::string_view asset) const {
    const Json list = _storage.getList(kCriteriaKey);
    std::optional<JudgementCriteria> lastUsed;
    for (const Json& entry : list) {
        if (!entry.is_object()) {
            continue;
        }
        if (isAsset(entry, asset)) {
            if (auto own = readEntry(entry)) return *own;
        } else if (!lastUsed) {
            lastUsed = readEntry(entry);
        }
    }
    return lastUsed.value_or(JudgementCriteria{});
}

void JudgementCriteriaStore::remember(std::string_view asset, const JudgementCriteria& criteria) {
    Json list = Json::array();
    list.push_back({{"asset", std::string(asset)}, {"criteria", criteria.toJson()}});
    for (const Json& entry : _storage.getList(kCriteriaKey)) {
        if (list.size() >= kMaxAssets) break;
        if (entry.is_object() && !isAsset(entry, asset)) list.push_back(entry);
    }
    _storage.insertList(kCriteriaKey, list);
}

}  // namespace zelmor
