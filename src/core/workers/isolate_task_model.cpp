/*
 * Builds the task record, marks how it ended and turns it into JSON. toJson() writes the plain
 * fields itself and leaves the untyped payload to dataToJson(), which tries one held type after
 * another.
 */
#include "core/workers/isolate_task_model.h"

#include <vector>

#include "domain/helpers/random_helper.h"
#include "domain/models/test_model.h"

namespace zelmor {

IsolateTaskModel::IsolateTaskModel(IsolateTaskTypeEnum taskType, std::string taskId)
    : id(taskId.empty() ? RandomHelper::generateUuid() : std::move(taskId)), type(taskType) {}

void IsolateTaskModel::setSuccess() {
    percentage = 100.0;
    step = totalSteps;
    status = IsolateTaskStatusEnum::success;
}

// Step and percentage stay where the task stopped: a failure at step 2 of 5 still shows 2.
void IsolateTaskModel::setFailed() { status = IsolateTaskStatusEnum::failed; }

namespace {
// any_cast matches the exact stored type: a std::string becomes text, but a string literal, held
// as const char*, falls through to null.
Json dataToJson(const std::any& data) {
    if (!data.has_value()) return nullptr;
    if (const auto* json = std::any_cast<Json>(&data)) return *json;
    if (const auto* text = std::any_cast<std::string>(&data)) return *text;
    if (const auto* flag = std::any_cast<bool>(&data)) return *flag;
    if (const auto* test = std::any_cast<TestPtr>(&data)) {
        return *test ? (*test)->toJson() : Json(nullptr);
    }
    if (const auto* tests = std::any_cast<std::vector<TestPtr>>(&data)) {
        Json list = Json::array();
        // An empty pointer becomes null instead of being skipped, so positions match the source
        // list.
        for (const TestPtr& test : *tests) list.push_back(test ? test->toJson() : Json(nullptr));
        return list;
    }
    return nullptr;
}
}  // namespace

Json IsolateTaskModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["groupId"] = groupId;
    json["step"] = step;
    json["totalSteps"] = totalSteps;
    json["expireAt"] = expireAt;
    json["elapsedTime"] = elapsedTime;
    json["percentage"] = percentage;
    json["type"] = std::string(enumName(type));
    json["status"] = std::string(enumName(status));
    json["data"] = dataToJson(data);
    return json;
}

}  // namespace zelmor
