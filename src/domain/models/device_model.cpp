/*
 * Converts device records and their nested parts to and from JSON, and merges one record into
 * another. Each part reads and writes its own object; DeviceModel puts them together through
 * optionalRecord and optionalRecordToJson. A device can be read in two ways: DeviceModel::fromJson
 * fills gaps with defaults, while deviceFromJsonOfType demands several fields and leaves absent
 * parts absent. Errors from nested readers pass straight through, so one bad field refuses the
 * whole device. The test list is held through a shared pointer and stays out of the JSON, which
 * matters for updateFromClone and deepCopy.
 */
#include "domain/models/device_model.h"

#include "domain/enums/device_kind.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "domain/helpers/json_date_time.h"
#include "domain/helpers/json_reader.h"
#include "domain/helpers/random_helper.h"

namespace zelmor {

namespace {

// A sub-record under `key`: std::nullopt when the key is missing or null, the lenient reading
// of the nested object otherwise.
template <typename Record>
std::optional<Record> optionalRecord(const Json& object, std::string_view key) {
    const Json* value = JsonReader::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    // `value` points to const, so for KovuUsbDeviceModel this picks the overload that lower-cases
    // the status in a copy; the JSON being read stays unchanged.
    return Record::fromJson(*value);
}

template <typename Record>
Json optionalRecordToJson(const std::optional<Record>& record) {
    // An absent record is written as null under its key, not left out, and optionalRecord reads
    // that null back as std::nullopt.
    return record ? record->toJson() : Json(nullptr);
}

// A required enumeration: a missing key reads like null, which enumFromJson rejects with the
// list of supported values.
template <typename E>
E requiredEnum(const Json& object, std::string_view key) {
    // Callers run requireObject first, so only a missing key needs handling here.
    auto it = object.find(key);
    return enumFromJson<E>(it == object.end() ? Json(nullptr) : *it);
}

// Merges one optional sub-record of a clone into ours: keep ours when the clone has none, take
// a copy when we have none, otherwise update ours in place so references to it stay valid.
template <typename Record>
void mergeSubRecord(std::optional<Record>& own, const std::optional<Record>& clone) {
    if (!clone) {
        return;
    }
    if (!own) {
        own = *clone;
        return;
    }
    own->updateFromClone(*clone);
}

}  // namespace

// ---- DeviceVersionModel ----

DeviceVersionModel DeviceVersionModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "The device versions");
    DeviceVersionModel versions;
    // Each key is paired with a pointer to the member it fills, so the three versions share one
    // reading rule. A missing or null version keeps the value the fresh record was built with. A
    // further version needs a pair here and an entry in toJson and updateFromClone.
    for (auto [key, field] : {std::pair{"firmware", &DeviceVersionModel::firmware},
                              std::pair{"hardware", &DeviceVersionModel::hardware},
                              std::pair{"protocol", &DeviceVersionModel::protocol}}) {
        if (const Json* value = JsonReader::find(json, key)) {
            versions.*field = VersionModel::fromJson(*value);
        }
    }
    return versions;
}

Json DeviceVersionModel::toJson() const {
    return Json{{"firmware", firmware.toJson()},
                {"hardware", hardware.toJson()},
                {"protocol", protocol.toJson()}};
}

void DeviceVersionModel::updateFromClone(const DeviceVersionModel& clone) {
    firmware = clone.firmware;
    hardware = clone.hardware;
    protocol = clone.protocol;
}

// ---- DeviceSystemModel ----

DeviceSystemModel DeviceSystemModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "The device system state");
    DeviceSystemModel system;
    // The fallbacks are the fresh record's own values, so the class decides the defaults and this
    // reader repeats none of them.
    system.usedStorage = JsonReader::intOr(json, "usedStorage", system.usedStorage);
    system.totalStorage = JsonReader::intOr(json, "totalStorage", system.totalStorage);
    system.inactivityTime = JsonReader::intOr(json, "inactivityTime", system.inactivityTime);
    system.percentage = JsonReader::realOr(json, "percentage", system.percentage);
    // The time is replaced only when a date was read; a missing or null key keeps the one the
    // fresh record started with. A text that is not a date throws a FormatError.
    if (auto currentTime = JsonDateTime::fromJsonKey(json, "currentTime")) {
        system.currentTime = *currentTime;
    }
    system.language = enumFromJsonOr(json, "language", system.language);
    system.temperatureUnit = enumFromJsonOr(json, "temperatureUnit", system.temperatureUnit);
    return system;
}

Json DeviceSystemModel::toJson() const {
    return Json{{"usedStorage", usedStorage},
                {"totalStorage", totalStorage},
                {"inactivityTime", inactivityTime},
                {"percentage", percentage},
                {"currentTime", JsonDateTime::toJson(currentTime)},
                {"language", enumToJson(language)},
                {"temperatureUnit", enumToJson(temperatureUnit)}};
}

void DeviceSystemModel::updateFromClone(const DeviceSystemModel& clone) {
    *this = clone;
}

// ---- DeviceCalibrationModel ----

DeviceCalibrationModel::DeviceCalibrationModel() : id(RandomHelper::generateUuid()) {}

DeviceCalibrationModel DeviceCalibrationModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "The device calibration");
    DeviceCalibrationModel calibration;  // already holds a fresh id for records stored without
    calibration.id = JsonReader::textOr(json, "id", calibration.id);
    calibration.certificateId = JsonReader::textOr(json, "certificateId");
    // Unlike the system's currentTime, a missing or null date is stored as unset, with no default
    // in its place.
    calibration.calibratedAt = JsonDateTime::fromJsonKey(json, "calibratedAt");
    calibration.nextCalibrationAt = JsonDateTime::fromJsonKey(json, "nextCalibrationAt");
    return calibration;
}

Json DeviceCalibrationModel::toJson() const {
    return Json{{"id", id},
                {"certificateId", certificateId},
                {"calibratedAt", JsonDateTime::toJson(calibratedAt)},
                {"nextCalibrationAt", JsonDateTime::toJson(nextCalibrationAt)}};
}

// The id is copied with the rest, so this record takes over the clone's identity and gives up its
// own.
void DeviceCalibrationModel::updateFromClone(const DeviceCalibrationModel& clone) {
    *this = clone;
}

// ---- KovuUsbDeviceModel ----

KovuUsbDeviceModel KovuUsbDeviceModel::fromJson(Json& json) {
    JsonReader::requireObject(json, "A USB endpoint");
    // The monitor library has reported the status as "Connected" and "CONNECTED" as well; the
    // lower-cased text goes back into the map so later readers of the same map agree.
    auto it = json.find("status");
    if (it != json.end() && !it->is_null()) {
        // A status that is not text becomes its JSON spelling, so the number 1 turns into "1" and
        // is then looked up like any other name. The map is changed before the other fields are
        // read and keeps the new text even if one of them throws.
        std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // may be negative; hence the unsigned char parameter.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        *it = text;
    }
    const Json& read = json;
    KovuUsbDeviceModel usb;
    usb.comPort = JsonReader::textOr(read, "comPort");
    usb.hardwareId = JsonReader::textOr(read, "hardwareId");
    usb.vid = JsonReader::textOr(read, "vid");
    usb.pid = JsonReader::textOr(read, "pid");
    usb.driveLetter = JsonReader::textOr(read, "driveLetter");
    usb.status = enumFromJsonOr(read, "status", usb.status);
    return usb;
}

KovuUsbDeviceModel KovuUsbDeviceModel::fromJson(const Json& json) {
    Json copy = json;
    // `copy` is not const, so this calls the overload above and not itself. The lower-cased status
    // ends up in the copy, and the caller's JSON stays as it was.
    return fromJson(copy);
}

Json KovuUsbDeviceModel::toJson() const {
    return Json{{"comPort", comPort}, {"hardwareId", hardwareId},   {"vid", vid},
                {"pid", pid},         {"driveLetter", driveLetter}, {"status", enumToJson(status)}};
}

void KovuUsbDeviceModel::updateFromClone(const KovuUsbDeviceModel& clone) {
    *this = clone;
}

// A vid of "12AB", a pid of "0001" and a comPort of "COM3" give "12AB-0001-COM3". The port is part
// of the key, so the same hardware on another port gets a different one. Empty parts keep their
// dashes.
std::string KovuUsbDeviceModel::uniqueKey() const {
    return vid + "-" + pid + "-" + comPort;
}

// ---- KovuUsbConnectionEventModel ----

KovuUsbConnectionEventModel KovuUsbConnectionEventModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "A USB connection event");
    KovuUsbConnectionEventModel event;
    // The four identifying texts must be present and not null, whereas the device reader lets them
    // default to empty.
    event.comPort = JsonReader::requiredText(json, "comPort");
    event.hardwareId = JsonReader::requiredText(json, "hardwareId");
    event.vid = JsonReader::requiredText(json, "vid");
    event.pid = JsonReader::requiredText(json, "pid");
    event.driveLetter = JsonReader::textOr(json, "driveLetter");
    // The text is passed on as written, without the lower-casing that KovuUsbDeviceModel applies
    // to its status.
    event.event = requiredEnum<KovuUsbConnectionStatusEnum>(json, "event");
    return event;
}

Json KovuUsbConnectionEventModel::toJson() const {
    return Json{{"comPort", comPort}, {"hardwareId", hardwareId},   {"vid", vid},
                {"pid", pid},         {"driveLetter", driveLetter}, {"event", enumToJson(event)}};
}

// ---- DeviceModel ----

DeviceModel::DeviceModel() : DeviceModel(Fields{}) {}

// After construction the system, version, calibration and usb parts are always present, given or
// default. A default calibration brings its own new UUID, but the device id stays empty when none
// is given.
DeviceModel::DeviceModel(Fields fields)
    : id(std::move(fields.id).value_or("")),
      name(std::move(fields.name).value_or("")),
      serialNumber(std::move(fields.serialNumber).value_or("")),
      type(fields.type.value_or(DeviceTypeEnum::megohmmeter)),
      modelVersion(fields.modelVersion.value_or(DeviceModelVersionEnum::megohmmeterTalon10)),
      system(fields.system ? std::move(fields.system) : DeviceSystemModel{}),
      version(fields.version ? std::move(fields.version) : DeviceVersionModel{}),
      calibration(fields.calibration ? std::move(fields.calibration) : DeviceCalibrationModel{}),
      connectionMode(fields.connectionMode.value_or(DeviceConnectionModeEnum::notAvailable)),
      lastSeenOnlineAt(std::move(fields.lastSeenOnlineAt)),
      usb(fields.usb ? std::move(fields.usb) : KovuUsbDeviceModel{}) {}

DeviceModel DeviceModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "A device record");
    DeviceModel device;
    device.id = JsonReader::textOr(json, "id");
    device.name = JsonReader::textOr(json, "name");
    device.serialNumber = JsonReader::textOr(json, "serialNumber");
    device.type = enumFromJsonOr(json, "type", device.type);
    device.modelVersion = enumFromJsonOr(json, "modelVersion", device.modelVersion);
    // Assigned only when something was read: storing std::nullopt would remove the default part
    // that the constructor made. A part written as null therefore comes back from this reader as a
    // default one; the same goes for the version, calibration and usb below.
    if (auto system = optionalRecord<DeviceSystemModel>(json, "system")) {
        device.system = std::move(system);
    }
    if (auto version = optionalRecord<DeviceVersionModel>(json, "version")) {
        device.version = std::move(version);
    }
    if (auto calibration = optionalRecord<DeviceCalibrationModel>(json, "calibration")) {
        device.calibration = std::move(calibration);
    }
    device.connectionMode = enumFromJsonOr(json, "connectionMode", device.connectionMode);
    device.lastSeenOnlineAt = JsonDateTime::fromJsonKey(json, "lastSeenOnlineAt");
    if (auto usb = optionalRecord<KovuUsbDeviceModel>(json, "usb")) {
        device.usb = std::move(usb);
    }
    return device;
}

// The tests, testsNumber, hasLoadUsbData and unknownLanguageCode are not written, so a device read
// back does not have them from the JSON.
Json DeviceModel::toJson() const {
    return Json{{"id", id},
                {"name", name},
                {"serialNumber", serialNumber},
                {"type", enumToJson(type)},
                {"modelVersion", enumToJson(modelVersion)},
                {"system", optionalRecordToJson(system)},
                {"version", optionalRecordToJson(version)},
                {"calibration", optionalRecordToJson(calibration)},
                {"connectionMode", enumToJson(connectionMode)},
                {"lastSeenOnlineAt", JsonDateTime::toJson(lastSeenOnlineAt)},
                {"usb", optionalRecordToJson(usb)}};
}

void DeviceModel::updateFromClone(const DeviceModel& clone) {
    if (&clone == this) {
        return;
    }
    id = clone.id;
    name = clone.name;
    serialNumber = clone.serialNumber;
    type = clone.type;
    modelVersion = clone.modelVersion;
    // A clone without one of these three parts leaves ours standing, so this call can add or
    // refresh a part but never remove it.
    mergeSubRecord(system, clone.system);
    mergeSubRecord(version, clone.version);
    mergeSubRecord(calibration, clone.calibration);
    connectionMode = clone.connectionMode;
    lastSeenOnlineAt = clone.lastSeenOnlineAt;
    // This copies the pointer, not the list: afterwards both records refer to the same tests, and
    // a test added through one shows in the other.
    tests = clone.tests;
    // The usb part is replaced outright, not merged, so a clone without one clears ours.
    usb = clone.usb;
    hasLoadUsbData = clone.hasLoadUsbData;
    testsNumber = clone.testsNumber;
    unknownLanguageCode = clone.unknownLanguageCode;
}

// Copies every field, then gives the copy a new, empty test list; without that step both records
// would share one list. The tests themselves do not come along, while testsNumber keeps the
// original's value.
DeviceModel DeviceModel::deepCopy() const {
    DeviceModel copy = *this;
    copy.tests = std::make_shared<TestList>();
    return copy;
}

// ---- Kind-specific records ----

DeviceModelVersionEnum defaultModelOfType(DeviceTypeEnum type) {
    return deviceKind(type).defaultModel;
}

DeviceModel deviceFromJsonOfType(DeviceTypeEnum type, const Json& json) {
    JsonReader::requireObject(json, "A device record");
    DeviceModel device;
    // Missing or null is refused for these three, but an empty text passes.
    device.id = JsonReader::requiredText(json, "id");
    device.name = JsonReader::requiredText(json, "name");
    device.serialNumber = JsonReader::requiredText(json, "serialNumber");
    // The stored kind must be readable, but the record is of the kind the caller asked for.
    requiredEnum<DeviceTypeEnum>(json, "type");
    device.type = type;
    // The fallback follows the requested type, not the stored one, so a record without a model
    // version gets the default model of the kind the caller asked for.
    device.modelVersion = enumFromJsonOr(json, "modelVersion", defaultModelOfType(type));
    // Direct assignment overwrites the constructor's default part, so a missing or null key leaves
    // the part absent here, in contrast to DeviceModel::fromJson. Code using such a device must
    // test its system, version, calibration and usb before reading them.
    device.system = optionalRecord<DeviceSystemModel>(json, "system");
    device.version = optionalRecord<DeviceVersionModel>(json, "version");
    device.calibration = optionalRecord<DeviceCalibrationModel>(json, "calibration");
    device.connectionMode = requiredEnum<DeviceConnectionModeEnum>(json, "connectionMode");
    device.lastSeenOnlineAt = JsonDateTime::fromJsonKey(json, "lastSeenOnlineAt");
    device.usb = optionalRecord<KovuUsbDeviceModel>(json, "usb");
    return device;
}

}  // namespace zelmor
