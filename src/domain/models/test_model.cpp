/*
 * Implements what the test kinds share: creation stamps, base JSON keys, copying of base fields,
 * identity keys and the factory that picks the concrete class. A kind's toJson starts from
 * baseJson and adds its own keys; its clone calls detachBase after the member-wise copy, and its
 * updateFromClone ends in copyBaseFrom.
 */
#include "domain/models/test_model.h"

#include "domain/helpers/date_time_helper.h"
#include "domain/helpers/json_date_time.h"
#include "domain/helpers/random_helper.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"

namespace zelmor {

TestModel::TestModel() : id(RandomHelper::generateUuid()) {
    // One clock reading for both stamps: the local-time conversion is the costly part.
    const QDateTime now = DateTimeHelper::now();
    createdAt = now;
    updatedAt = now;
}

Json TestModel::toJson() const { return baseJson(); }

Json TestModel::baseJson() const {
    Json json = Json::object();
    json["index"] = index;
    json["id"] = id;
    json["name"] = name;
    json["pathLocal"] = pathLocal;
    json["pathDevice"] = pathDevice;
    json["expectedDuration"] = expectedDuration;
    json["duration"] = duration;
    json["headerVersion"] = headerVersion;
    // An absent device is written as null, so the key is present either way.
    json["device"] = device ? device->toJson() : Json(nullptr);
    json["type"] = enumToJson(type);
    json["extraInfoData"] = extraInfoData;
    json["createdAt"] = JsonDateTime::toJson(createdAt);
    json["updatedAt"] = JsonDateTime::toJson(updatedAt);
    // Never set by this program; written so that readers always find the keys.
    json["finishedAt"] = nullptr;
    json["deletedAt"] = nullptr;
    json["totalEntries"] = totalEntries;
    return json;
}

// The id and createdAt are taken over too, so afterwards both records give the same identity by
// isSameAs.
void TestModel::copyBaseFrom(const TestModel& clone) {
    index = clone.index;
    id = clone.id;
    name = clone.name;
    pathLocal = clone.pathLocal;
    pathDevice = clone.pathDevice;
    duration = clone.duration;
    headerVersion = clone.headerVersion;
    type = clone.type;
    extraInfoData = clone.extraInfoData;
    createdAt = clone.createdAt;
    updatedAt = clone.updatedAt;
    totalEntries = clone.totalEntries;
    hasLoadComplete = clone.hasLoadComplete;
    // A clone without a device leaves this record's device as it is.
    if (clone.device) {
        if (device) {
            device->updateFromClone(*clone.device);
        } else {
            // Built through the JSON form, so the new device is made from values and not copied
            // from the clone's object.
            device = DeviceModel::fromJson(clone.device->toJson());
        }
    }
}

void TestModel::detachBase() {
    if (device) {
        device = device->deepCopy();
    }
}

std::string TestModel::getDuration() const {
    // Zero counts as no duration and gives an empty text.
    return duration == 0 ? std::string() : DateTimeHelper::getStringHourFromInt(duration);
}

std::string TestModel::getIdTestHardware() const {
    return serialNumber() + ":" + std::to_string(index);
}

// Serial "A1", test 7 and a time of 1000 ms give "A1:7:1000"; without a valid time the key ends at
// the colon, "A1:7:".
std::string TestModel::getIdTestRecording() const {
    std::string key = getIdTestHardware();
    key += ':';
    if (createdAt && createdAt->isValid())
        key += std::to_string(createdAt->toMSecsSinceEpoch());
    return key;
}

bool TestModel::isSameAs(const TestModel& other) const {
    // Either match is enough, so the same recording read twice under two fresh UUIDs still counts
    // as one test.
    return getIdTestRecording() == other.getIdTestRecording() || id == other.id;
}

// A new instrument kind needs a case here that returns the class whose kind() is that value.
TestPtr makeTestForDeviceType(DeviceTypeEnum type) {
    switch (type) {
        case DeviceTypeEnum::milliohmmeter:
            return std::make_shared<TestMilliohmmeterModel>();
        case DeviceTypeEnum::microohmmeter:
            return std::make_shared<TestMicroohmmeterModel>();
        case DeviceTypeEnum::ttr:
            return std::make_shared<TestTtrModel>();
        case DeviceTypeEnum::megohmmeter:
            return std::make_shared<TestMegohmmeterModel>();
        case DeviceTypeEnum::groundMeter:
            return std::make_shared<TestGroundMeterModel>();
    }
    // Reached when the value matches none of the cases, for example after a cast from a bad
    // number.
    throw ArgumentError("Unknown instrument kind");
}

namespace detail {
[[noreturn]] void throwKindMismatch(const TestModel& target, const TestModel& clone) {
    throw ArgumentError("Cannot update a " + std::string(enumName(target.kind())) +
                        " test from a " + std::string(enumName(clone.kind())) + " test");
}
}  // namespace detail

}  // namespace zelmor
