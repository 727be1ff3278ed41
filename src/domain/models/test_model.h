#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "domain/enums/device_type_enum.h"
#include "domain/enums/test_type_enum.h"
#include "domain/models/device_model.h"

namespace zelmor {

struct DerivedSeries;

// One test as recorded by an instrument. A record of one of the five kinds always stands behind
// it; records cross to the worker thread as clones and come back through updateFromClone.
class TestModel {
public:
    virtual ~TestModel() = default;

    std::int64_t index = 0;
    std::string id;  // a fresh UUID v4 unless one is given
    std::string name;
    std::string pathLocal;
    std::string pathDevice;
    std::int64_t expectedDuration = 0;
    std::int64_t duration = 0;  // seconds
    std::int64_t headerVersion = 0;
    std::optional<DeviceModel> device = DeviceModel();
    TestTypeEnum type = TestTypeEnum::megohmmeterManual;
    Json extraInfoData = Json::object();
    std::optional<QDateTime> createdAt;  // now, unless set
    std::optional<QDateTime> updatedAt;  // now, unless set
    std::optional<QDateTime> finishedAt;
    std::optional<QDateTime> deletedAt;
    std::int64_t totalEntries = 0;
    bool hasLoadComplete = false;

    // The instrument kind whose records this one holds.
    virtual DeviceTypeEnum kind() const = 0;
    // An independent copy of the whole record (device included) for another thread.
    virtual std::shared_ptr<TestModel> clone() const = 0;
    // Base keys first, then the kind's own keys.
    virtual Json toJson() const;
    // Copies a freshly read record of the same kind into this one, keeping this object's
    // identity. A record of another kind is an ArgumentError.
    virtual void updateFromClone(const TestModel& clone) = 0;
    // The scaled series of a sampled run, shared and unchanging once its samples are read;
    // null for the kinds that record single results.
    virtual std::shared_ptr<const DerivedSeries> derivedSeries() const { return nullptr; }

    std::string getDuration() const;
    bool isSavedLocal() const { return !pathLocal.empty(); }
    // Serial number ":" test number. Instruments number their tests from 1 again once their
    // memory is cleared, so this names a number on an instrument, not one recording.
    std::string getIdTestHardware() const;
    // The identity of one recording: serial number, test number and recording time
    // (getIdTestHardware, ":", createdAt in milliseconds since the epoch). A test on an
    // instrument and a local copy are the same test only when these agree.
    std::string getIdTestRecording() const;
    // The same recording (getIdTestRecording), or else the same record (id).
    bool isSameAs(const TestModel& other) const;

    std::string serialNumber() const { return device ? device->serialNumber : std::string(); }

protected:
    TestModel();
    TestModel(const TestModel&) = default;
    TestModel& operator=(const TestModel&) = default;

    Json baseJson() const;
    void copyBaseFrom(const TestModel& clone);
    // After a member-wise copy: gives the copy its own device record.
    void detachBase();
};

using TestPtr = std::shared_ptr<TestModel>;

// A new record of the kind that the instrument type records, with that kind's defaults.
TestPtr makeTestForDeviceType(DeviceTypeEnum type);

namespace detail {
[[noreturn]] void throwKindMismatch(const TestModel& target, const TestModel& clone);
}  // namespace detail

// The clone as the target's own kind; an ArgumentError when the kinds differ.
template <typename T>
const T& cloneOfSameKind(const T& target, const TestModel& clone) {
    const T* same = dynamic_cast<const T*>(&clone);
    if (same == nullptr) {
        detail::throwKindMismatch(target, clone);
    }
    return *same;
}

// Merges a clone's settings record into this record's own: field by field into the existing
// one, or a copy through the JSON form when this record has none. An absent clone record
// leaves this one as it is.
template <typename Settings>
void mergeSettingsFromClone(std::optional<Settings>& own, const std::optional<Settings>& clone) {
    if (!clone) {
        return;
    }
    if (own) {
        own->updateFromClone(*clone);
    } else {
        own = Settings::fromJson(clone->toJson());
    }
}

// The JSON array of a sample list.
template <typename Sample>
Json samplesToJson(const std::vector<Sample>& samples) {
    Json json = Json::array();
    for (const auto& sample : samples) {
        json.push_back(sample.toJson());
    }
    return json;
}

// Cast helper for code that has already dispatched on kind().
template <typename T>
T& testAs(TestModel& test) {
    return dynamic_cast<T&>(test);
}
template <typename T>
const T& testAs(const TestModel& test) {
    return dynamic_cast<const T&>(test);
}

}  // namespace zelmor
