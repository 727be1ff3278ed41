#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "domain/enums/device_connection_mode_enum.h"
#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/device_type_enum.h"
#include "domain/enums/kovu_usb_connection_status_enum.h"
#include "domain/enums/language_enum.h"
#include "domain/enums/temperature_unit_enum.h"
#include "domain/helpers/date_time_helper.h"
#include "domain/models/version_model.h"

namespace zelmor {

class TestModel;

struct DeviceVersionModel {
    VersionModel firmware;
    VersionModel hardware;
    VersionModel protocol;

    static DeviceVersionModel fromJson(const Json& json);  // lenient: missing versions are 1.0.0.0
    Json toJson() const;
    void updateFromClone(const DeviceVersionModel& clone);
    bool operator==(const DeviceVersionModel&) const = default;
};

struct DeviceSystemModel {
    std::int64_t usedStorage = 0;
    std::int64_t totalStorage = 32768;
    std::int64_t inactivityTime = 0;
    double percentage = 0.0;
    QDateTime currentTime = DateTimeHelper::now();
    LanguageEnum language = LanguageEnum::portuguese;
    TemperatureUnitEnum temperatureUnit = TemperatureUnitEnum::celsius;

    static DeviceSystemModel fromJson(const Json& json);  // lenient
    Json toJson() const;
    void updateFromClone(const DeviceSystemModel& clone);
    bool operator==(const DeviceSystemModel&) const = default;
};

struct DeviceCalibrationModel {
    std::string id;  // a fresh UUID v4 when constructed without one
    std::string certificateId;
    std::optional<QDateTime> calibratedAt;
    std::optional<QDateTime> nextCalibrationAt;

    DeviceCalibrationModel();
    static DeviceCalibrationModel fromJson(const Json& json);  // lenient
    Json toJson() const;
    void updateFromClone(const DeviceCalibrationModel& clone);
    bool operator==(const DeviceCalibrationModel&) const = default;
};

// One USB endpoint as the monitor library reports it.
struct KovuUsbDeviceModel {
    std::string comPort;
    std::string hardwareId;
    std::string vid;
    std::string pid;
    std::string driveLetter;
    KovuUsbConnectionStatusEnum status = KovuUsbConnectionStatusEnum::discovered;

    // Lenient; accepts the status text in any letter case and writes the lower-cased text back.
    static KovuUsbDeviceModel fromJson(Json& json);
    static KovuUsbDeviceModel fromJson(const Json& json);
    Json toJson() const;
    void updateFromClone(const KovuUsbDeviceModel& clone);
    std::string uniqueKey() const;  // vid-pid-comPort
    bool operator==(const KovuUsbDeviceModel&) const = default;
};

// One plug or unplug event of the monitor library.
struct KovuUsbConnectionEventModel {
    std::string comPort;
    std::string hardwareId;
    std::string vid;
    std::string pid;
    std::string driveLetter;
    KovuUsbConnectionStatusEnum event = KovuUsbConnectionStatusEnum::discovered;

    static KovuUsbConnectionEventModel fromJson(const Json& json);  // strict
    Json toJson() const;
};

using TestList = std::vector<std::shared_ptr<TestModel>>;

// One instrument. Sub-records are optional because the kind-specific strict readers leave
// missing ones absent; everything else fills defaults.
class DeviceModel {
public:
    struct Fields {
        std::optional<std::string> id;
        std::optional<std::string> name;
        std::optional<std::string> serialNumber;
        std::optional<DeviceTypeEnum> type;
        std::optional<DeviceModelVersionEnum> modelVersion;
        std::optional<DeviceSystemModel> system;
        std::optional<DeviceVersionModel> version;
        std::optional<DeviceCalibrationModel> calibration;
        std::optional<DeviceConnectionModeEnum> connectionMode;
        std::optional<QDateTime> lastSeenOnlineAt;
        std::optional<KovuUsbDeviceModel> usb;
    };

    DeviceModel();
    explicit DeviceModel(Fields fields);

    std::string id;
    std::string name;
    std::string serialNumber;
    DeviceTypeEnum type = DeviceTypeEnum::megohmmeter;
    DeviceModelVersionEnum modelVersion = DeviceModelVersionEnum::megohmmeterTalon10;
    std::optional<DeviceSystemModel> system;
    std::optional<DeviceVersionModel> version;
    std::optional<DeviceCalibrationModel> calibration;
    DeviceConnectionModeEnum connectionMode = DeviceConnectionModeEnum::notAvailable;
    std::optional<QDateTime> lastSeenOnlineAt;
    // Shared on purpose: merging a clone makes both records hold the same list. A plain copy of
    // the record shares it as well; deepCopy gives the copy a list of its own.
    std::shared_ptr<TestList> tests = std::make_shared<TestList>();
    std::optional<KovuUsbDeviceModel> usb;
    bool hasLoadUsbData = false;
    std::int64_t testsNumber = 0;
    // The menu language byte of the last status when it is none the program knows (not stored).
    // `system.language` then reads as English, but the configuration command sends this byte
    // back unchanged: a setting the program could not read is never overwritten by a guess.
    std::optional<std::uint8_t> unknownLanguageCode;

    bool isConnected() const { return connectionMode == DeviceConnectionModeEnum::usb; }

    static DeviceModel fromJson(const Json& json);  // lenient
    Json toJson() const;                            // the eleven stored keys, in order
    void updateFromClone(const DeviceModel& clone);
    // An independent copy (own sub-records, own empty test list) for handing to another thread.
    DeviceModel deepCopy() const;
    // Every field, the unstored ones included; the test list compares by identity, since a copy
    // of the record shares it.
    bool operator==(const DeviceModel&) const = default;
};

// The default model of each kind, used when a stored record names none.
DeviceModelVersionEnum defaultModelOfType(DeviceTypeEnum type);
// Strict reader of a stored record of the given kind: "id", "name", "serialNumber", "type" and
// "connectionMode" must be present; missing sub-records stay absent; a missing model is the
// kind's default. The stored "type" must name a kind, but the record is always of `type`.
DeviceModel deviceFromJsonOfType(DeviceTypeEnum type, const Json& json);

// Kind-specific records: the same fields with the kind fixed and the kind's default model.
template <DeviceTypeEnum Kind>
class DeviceKindModel : public DeviceModel {
public:
    DeviceKindModel() {
        type = Kind;
        modelVersion = defaultModelOfType(Kind);
    }
    static DeviceKindModel fromJson(const Json& json) {
        DeviceKindModel record;
        static_cast<DeviceModel&>(record) = deviceFromJsonOfType(Kind, json);
        return record;
    }
};

using MilliohmmeterModel = DeviceKindModel<DeviceTypeEnum::milliohmmeter>;
using MicroohmmeterModel = DeviceKindModel<DeviceTypeEnum::microohmmeter>;
using TtrModel = DeviceKindModel<DeviceTypeEnum::ttr>;
using MegohmmeterModel = DeviceKindModel<DeviceTypeEnum::megohmmeter>;
using GroundMeterModel = DeviceKindModel<DeviceTypeEnum::groundMeter>;

}  // namespace zelmor
