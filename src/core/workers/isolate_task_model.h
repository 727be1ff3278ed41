#pragma once

#include <any>
#include <string>

#include "domain/enums/enum_table.h"

namespace zelmor {

enum class IsolateTaskTypeEnum { downloadFile, loadTestData, readTest, processPdf, exportXls };
enum class IsolateTaskStatusEnum { running, waiting, success, canceled, failed };

template <>
struct EnumTable<IsolateTaskTypeEnum> {
    using E = IsolateTaskTypeEnum;
    static constexpr std::array<EnumRow<E>, 5> rows{{
        {E::downloadFile, "downloadFile", 0, ""},
        {E::loadTestData, "loadTestData", 1, ""},
        {E::readTest, "readTest", 2, ""},
        {E::processPdf, "processPdf", 3, ""},
        {E::exportXls, "exportXls", 4, ""},
    }};
};
static_assert(enumRowsInDeclarationOrder<IsolateTaskTypeEnum>());

template <>
struct EnumTable<IsolateTaskStatusEnum> {
    using E = IsolateTaskStatusEnum;
    static constexpr std::array<EnumRow<E>, 5> rows{{
        {E::running, "running", 0, ""},
        {E::waiting, "waiting", 1, ""},
        {E::success, "success", 2, ""},
        {E::canceled, "canceled", 3, ""},
        {E::failed, "failed", 4, ""},
    }};
};
static_assert(enumRowsInDeclarationOrder<IsolateTaskStatusEnum>());

// The record that travels with every request to a background worker and comes back as its
// reply. It is copied, never shared, across the thread boundary; `data` holds values only
// (texts, JSON, clones of test records), never a pointer into the other side's data.
class IsolateTaskModel {
public:
    // A fresh UUID v4 as id, unless one is given.
    explicit IsolateTaskModel(IsolateTaskTypeEnum type = IsolateTaskTypeEnum::processPdf,
                              std::string id = {});

    std::string id;
    std::string groupId;
    int step = 1;
    int totalSteps = 1;
    int expireAt = 0;
    int elapsedTime = 0;
    double percentage = 0.0;
    IsolateTaskTypeEnum type = IsolateTaskTypeEnum::processPdf;
    IsolateTaskStatusEnum status = IsolateTaskStatusEnum::waiting;
    // Request payload on the way in, result on the way back. Holds Json, std::string, bool,
    // a TestPtr or a std::vector<TestPtr>.
    std::any data;

    void setSuccess();
    void setFailed();
    bool isSuccess() const { return status == IsolateTaskStatusEnum::success; }

    // Keys in the order id, groupId, step, totalSteps, expireAt, elapsedTime, percentage, type,
    // status, data; records in `data` as their own JSON forms, anything else null.
    Json toJson() const;
};

}  // namespace zelmor
