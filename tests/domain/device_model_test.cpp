/*
 * Exercises the device record with its system, version, calibration and USB parts, in JSON and in
 * memory. There are two ways of reading: DeviceModel::fromJson is lenient and fills what is
 * missing with defaults, while the readers of the single device kinds demand certain keys and
 * leave missing parts absent. The later tests merge one record into another or copy it, where
 * parts become independent but the list of tests is shared by a merge and left behind by a deep
 * copy. Error messages are compared as whole texts, so a change of wording or of a supported value
 * shows up here.
 */
#include "domain/models/device_model.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/helpers/json_date_time.h"
#include "support/json_checks.h"

namespace zelmor {
namespace {

// The error text of `action`, or a failure when it does not throw an ArgumentError.
template <typename Action>
std::string argumentErrorOf(Action action) {
    // Only ArgumentError is turned into text. Any other exception passes through and fails the
    // test that called this.
    try {
        action();
    } catch (const ArgumentError& error) {
        return error.what();
    }
    // A non-fatal failure is used because the fatal macros return without a value and do not
    // compile in a function that returns a string.
    ADD_FAILURE() << "no ArgumentError";
    return {};
}

// Compared element by element with the written keys, so the order counts. Parts that are absent
// still appear under their key, with null as the value.
const std::vector<std::string> kDeviceKeys = {
    "id",     "name",    "serialNumber", "type",           "modelVersion",
    "system", "version", "calibration",  "connectionMode", "lastSeenOnlineAt",
    "usb"};

// These lists are the tails of exact error messages. Adding, renaming or reordering a supported
// value in the models has to be repeated here.
const char* const kTypes = "milliohmmeter, microohmmeter, ttr, megohmmeter, groundMeter";
const char* const kConnectionModes = "notAvailable, usb, history";
const char* const kUsbStatuses = "discovered, disconnected, connected";
// Two adjacent literals form one text; the comma and space that end the first one are part of the
// expected message.
const char* const kModels =
    "milliohmmeterMarlo1, microohmmeterMarlo10, microohmmeterMarlo100, microohmmeterMarlo200, "
    "megohmmeterTalon5, megohmmeterTalon10, megohmmeterTalon15, groundMeterQuill, ttrVento8000";

// A record as the device history stores it, with every part filled and dates in both forms.
Json storedDevice() {
    // In a raw string the doubled backslash reaches the JSON parser, which turns it into one. The
    // hardware id therefore holds a single backslash after "USB". Dates ending in "Z" are read as
    // UTC, those without it as local time.
    return Json::parse(R"({
        "id": "dev-1",
        "name": "Bancada 3",
        "serialNumber": "TL5/0042",
        "type": "megohmmeter",
        "modelVersion": "megohmmeterTalon15",
        "system": {
            "usedStorage": 1024,
            "totalStorage": 65536,
            "inactivityTime": 15,
            "percentage": 12.5,
            "currentTime": "2023-11-14T19:13:20.000",
            "language": "spanish",
            "temperatureUnit": "fahrenheit"
        },
        "version": {
            "firmware": {"major": 2, "minor": 10, "patch": 3, "build": 7, "buildAt": 1700000000},
            "hardware": {"major": 1, "minor": 1, "patch": 0, "build": 0, "buildAt": 0},
            "protocol": {"major": 3, "minor": 0, "patch": 1, "build": 0, "buildAt": 0}
        },
        "calibration": {
            "id": "cal-7",
            "certificateId": "CERT-2023-17",
            "calibratedAt": "2023-01-10T08:00:00.000",
            "nextCalibrationAt": "2024-01-10T00:00:00.000Z"
        },
        "connectionMode": "usb",
        "lastSeenOnlineAt": "2023-11-14T19:13:20.250",
        "usb": {
            "comPort": "/dev/ttyACM0",
            "hardwareId": "USB\\VID_0483&PID_8314",
            "vid": "0483",
            "pid": "8314",
            "driveLetter": "/media/tech/TALON15",
            "status": "connected"
        }
    })");
}

// ---- Defaults ----

TEST(DeviceModelDefaults, BlankRecordConvertsToTheDocumentedJson) {
    const Json json = DeviceModel().toJson();

    EXPECT_EQ(keysOf(json), kDeviceKeys);
    EXPECT_EQ(json["id"], "");
    EXPECT_EQ(json["name"], "");
    EXPECT_EQ(json["serialNumber"], "");
    EXPECT_EQ(json["type"], "megohmmeter");
    EXPECT_EQ(json["modelVersion"], "megohmmeterTalon10");
    EXPECT_EQ(json["connectionMode"], "notAvailable");
    // An unknown time is written as null under its key, not left out.
    EXPECT_TRUE(json["lastSeenOnlineAt"].is_null());

    const Json& system = json["system"];
    EXPECT_EQ(keysOf(system), (std::vector<std::string>{
                                  "usedStorage", "totalStorage", "inactivityTime", "percentage",
                                  "currentTime", "language", "temperatureUnit"}));
    EXPECT_EQ(system["usedStorage"], 0);
    EXPECT_EQ(system["totalStorage"], 32768);
    EXPECT_EQ(system["inactivityTime"], 0);
    // Checks the stored number type: a comparison with 0 would also accept an integer, because the
    // JSON library compares numbers by value.
    EXPECT_TRUE(system["percentage"].is_number_float());
    EXPECT_EQ(system["language"], "portuguese");
    EXPECT_EQ(system["temperatureUnit"], "celsius");
    // The clock defaults to local time, which is written without a zone.
    auto currentTime = JsonDateTime::parseIso8601(system["currentTime"].get<std::string>());
    // Stops the test here if the text cannot be parsed, since the next line dereferences the
    // optional.
    ASSERT_TRUE(currentTime.has_value());
    EXPECT_EQ(currentTime->timeSpec(), Qt::LocalTime);

    // Firmware, hardware and protocol all start as version 1.0.0, so a blank record cannot be told
    // from a device that really reports 1.0.0.
    const Json oneZeroZero = {
        {"major", 1}, {"minor", 0}, {"patch", 0}, {"build", 0}, {"buildAt", 0}};
    EXPECT_EQ(
        json["version"],
        Json({{"firmware", oneZeroZero}, {"hardware", oneZeroZero}, {"protocol", oneZeroZero}}));
    EXPECT_EQ(keysOf(json["version"]["firmware"]),
              (std::vector<std::string>{"major", "minor", "patch", "build", "buildAt"}));

    const Json& calibration = json["calibration"];
    EXPECT_EQ(keysOf(calibration), (std::vector<std::string>{"id", "certificateId", "calibratedAt",
                                                             "nextCalibrationAt"}));
    // The one generated value in a blank record apart from the clock, hence the check by form.
    EXPECT_TRUE(isUuidV4(calibration["id"].get<std::string>())) << calibration["id"];
    EXPECT_EQ(calibration["certificateId"], "");
    EXPECT_TRUE(calibration["calibratedAt"].is_null());
    EXPECT_TRUE(calibration["nextCalibrationAt"].is_null());

    EXPECT_EQ(json["usb"], Json({{"comPort", ""},
                                 {"hardwareId", ""},
                                 {"vid", ""},
                                 {"pid", ""},
                                 {"driveLetter", ""},
                                 {"status", "discovered"}}));
}

TEST(DeviceModelDefaults, UnstoredStateStartsEmpty) {
    const DeviceModel device;
    // A fatal check, because the list is dereferenced on the next line. A new record owns an empty
    // list, so callers can append without creating one first.
    ASSERT_NE(device.tests, nullptr);
    EXPECT_TRUE(device.tests->empty());
    EXPECT_FALSE(device.hasLoadUsbData);
    EXPECT_EQ(device.testsNumber, 0);
    EXPECT_FALSE(device.isConnected());
}

TEST(DeviceModelDefaults, EveryDeviceGetsItsOwnCalibrationId) {
    const DeviceModel first;
    const DeviceModel second;
    EXPECT_NE(first.calibration->id, second.calibration->id);
    EXPECT_NE(DeviceCalibrationModel().id, DeviceCalibrationModel().id);
    // Stored without an id, each reading invents a new one as well.
    EXPECT_NE(DeviceCalibrationModel::fromJson(Json::object()).id,
              DeviceCalibrationModel::fromJson(Json::object()).id);
}

TEST(DeviceModelDefaults, ConstructorFillsOnlyWhatIsNotGiven) {
    KovuUsbDeviceModel usb;
    usb.comPort = "COM5";
    // The named members must follow the declaration order of Fields. The parts that are not named
    // are created with defaults, but lastSeenOnlineAt stays absent.
    const DeviceModel device(DeviceModel::Fields{.serialNumber = "SN1",
                                                 .type = DeviceTypeEnum::ttr,
                                                 .connectionMode = DeviceConnectionModeEnum::usb,
                                                 .usb = usb});
    EXPECT_EQ(device.serialNumber, "SN1");
    EXPECT_EQ(device.type, DeviceTypeEnum::ttr);
    // The model is not derived from the kind; callers that know the kind give both.
    EXPECT_EQ(device.modelVersion, DeviceModelVersionEnum::megohmmeterTalon10);
    EXPECT_EQ(device.usb->comPort, "COM5");
    EXPECT_TRUE(device.isConnected());
    EXPECT_TRUE(device.system.has_value());
    EXPECT_TRUE(device.version.has_value());
    EXPECT_TRUE(device.calibration.has_value());
    EXPECT_FALSE(device.lastSeenOnlineAt.has_value());
}

TEST(DeviceModelDefaults, OnlyUsbModeCountsAsConnected) {
    const std::pair<DeviceConnectionModeEnum, bool> cases[] = {
        {DeviceConnectionModeEnum::notAvailable, false},
        {DeviceConnectionModeEnum::usb, true},
        {DeviceConnectionModeEnum::history, false},
    };
    for (auto [mode, connected] : cases) {
        DeviceModel device;
        // Only the mode is changed. The USB endpoint keeps its default status "discovered", and
        // the record still counts as connected in usb mode, so isConnected() does not consult the
        // endpoint.
        device.connectionMode = mode;
        EXPECT_EQ(device.isConnected(), connected) << enumName(mode);
    }
}

// ---- Versions ----

TEST(VersionModel, ShowsMajorMinorPatchOnly) {
    EXPECT_EQ(VersionModel().getVersion(), "1.0.0");
    // The fourth argument is the build number and the fifth its time. Neither is part of the text,
    // so two builds of one version look the same: 2, 10, 3 with build 7 gives "2.10.3".
    EXPECT_EQ(VersionModel(2, 10, 3, 7).getVersion(), "2.10.3");
    EXPECT_EQ(VersionModel(0, 0, 0, 0, 99).getVersion(), "0.0.0");
}

TEST(VersionModel, ReadsThreeInstrumentBytes) {
    // Holds one byte more than is read: the trailing 9 is ignored. The 255 shows that the bytes
    // are taken as unsigned.
    const std::uint8_t bytes[] = {3, 1, 255, 9};
    EXPECT_EQ(VersionModel::fromByteList(bytes), VersionModel(3, 1, 255, 0, 0));
    // Fewer than three bytes are refused instead of being padded with zeros.
    const std::uint8_t tooShort[] = {3, 1};
    EXPECT_THROW(VersionModel::fromByteList(tooShort), ArgumentError);
}

TEST(VersionModel, LenientReaderDefaultsAndTruncates) {
    EXPECT_EQ(VersionModel::fromJson(Json::object()), VersionModel());
    // The real number 2.9 is cut to 2, not rounded to 3. A null minor reads like a missing one and
    // becomes 0.
    EXPECT_EQ(VersionModel::fromJson(Json({{"major", 2.9}, {"minor", nullptr}, {"buildAt", 5}})),
              VersionModel(2, 0, 0, 0, 5));

    // Defaults work on two levels. Within the firmware the missing patch becomes 0, while the
    // missing hardware and the null protocol each become a whole default version, 1.0.0.
    const DeviceVersionModel versions = DeviceVersionModel::fromJson(
        Json({{"firmware", {{"major", 4}, {"minor", 2}}}, {"protocol", nullptr}}));
    EXPECT_EQ(versions.firmware, VersionModel(4, 2, 0));
    EXPECT_EQ(versions.hardware, VersionModel());
    EXPECT_EQ(versions.protocol, VersionModel());
}

// ---- Lenient readers ----

TEST(DeviceModelLenient, EmptyMapGivesTheBlankRecordsDefaults) {
    const DeviceModel read = DeviceModel::fromJson(Json::object());
    Json expected = DeviceModel().toJson();
    Json actual = read.toJson();
    // Only the invented parts differ: the calibration id and the construction moment.
    for (Json* json : {&expected, &actual}) {
        (*json)["calibration"].erase("id");
        (*json)["system"].erase("currentTime");
    }
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(isUuidV4(read.calibration->id));
}

TEST(DeviceModelLenient, NullsReadAsMissing) {
    Json json = storedDevice();
    for (auto& item : json.items()) {
        // item.value() refers to the element inside the document, so the assignment replaces the
        // stored value while the key stays in place.
        item.value() = nullptr;
    }
    const DeviceModel device = DeviceModel::fromJson(json);
    EXPECT_EQ(device.type, DeviceTypeEnum::megohmmeter);
    // The document named megohmmeterTalon15 before it was set to null, so this value can come only
    // from the default.
    EXPECT_EQ(device.modelVersion, DeviceModelVersionEnum::megohmmeterTalon10);
    EXPECT_TRUE(device.system.has_value());
    EXPECT_TRUE(device.usb.has_value());
    EXPECT_FALSE(device.lastSeenOnlineAt.has_value());
}

TEST(DeviceModelLenient, SystemNumbersMayBeIntegralOrReal) {
    // Whole-number fields accept real numbers and cut them towards zero: 1024.9 becomes 1024, and
    // -3.7 becomes -3, where rounding down would give -4. The percentage goes the other way and
    // accepts an integer.
    const DeviceSystemModel system = DeviceSystemModel::fromJson(Json({{"usedStorage", 1024.9},
                                                                       {"totalStorage", 65536.0},
                                                                       {"inactivityTime", -3.7},
                                                                       {"percentage", 42}}));
    EXPECT_EQ(system.usedStorage, 1024);
    EXPECT_EQ(system.totalStorage, 65536);
    EXPECT_EQ(system.inactivityTime, -3);
    EXPECT_DOUBLE_EQ(system.percentage, 42.0);
}

TEST(DeviceModelLenient, WrongJsonTypesFailNamingTheKey) {
    struct Case {
        const char* label;
        std::function<void()> read;
        const char* message;
    };
    // The message repeats the offending value in JSON form, so a text appears in quotes and a
    // number without them. The text "32768" is refused although it looks like a number: there is
    // no conversion from text.
    const Case cases[] = {
        {"text as number",
         [] {
             DeviceModel::fromJson(Json({{"name", 5}}));
         },
         R"(The value of "name" must be a text, not 5)"},
        {"number as text",
         [] {
             DeviceSystemModel::fromJson(Json({{"totalStorage", "32768"}}));
         },
         R"(The value of "totalStorage" must be a number, not "32768")"},
        {"record not a map", [] { DeviceModel::fromJson(Json::array()); },
         "A device record must be a JSON object, not []"},
        {"sub-record not a map",
         [] {
             DeviceModel::fromJson(Json({{"version", 1}}));
         },
         "The device versions must be a JSON object, not 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentErrorOf(c.read), c.message) << c.label;
    }
}

TEST(DeviceModelLenient, MalformedDateFails) {
    Json json = storedDevice();
    json["lastSeenOnlineAt"] = "14/11/2023 19:13";
    // The value has the right JSON type but cannot be parsed as a date, which is reported as
    // FormatError and not as ArgumentError.
    EXPECT_THROW(DeviceModel::fromJson(json), FormatError);
}

TEST(DeviceModelLenient, UnknownEnumerationTextsFailWithTheSupportedList) {
    struct Case {
        const char* key;
        Json value;
        std::string message;
    };
    // Matching is exact: "Megohmmeter" with a capital letter is refused. The number 1 is reported
    // as the text `1`, in the same form as an unknown name.
    const Case cases[] = {
        {"modelVersion", "megohmmeterTalon20",
         std::string("`megohmmeterTalon20` is not one of the supported values: ") + kModels},
        {"type", "Megohmmeter",
         std::string("`Megohmmeter` is not one of the supported values: ") + kTypes},
        {"connectionMode", 1,
         std::string("`1` is not one of the supported values: ") + kConnectionModes},
    };
    for (const auto& c : cases) {
        Json json = storedDevice();
        json[c.key] = c.value;
        EXPECT_EQ(argumentErrorOf([&] { DeviceModel::fromJson(json); }), c.message) << c.key;
        // The strict reader must give the same message as the lenient one, so callers can show
        // either without knowing which reader ran.
        EXPECT_EQ(argumentErrorOf([&] { MegohmmeterModel::fromJson(json); }), c.message) << c.key;
    }
    EXPECT_EQ(argumentErrorOf([] {
                  // A single key is enough here, because this reader fills the others with
                  // defaults and the unknown unit is the only thing that can fail.
                  DeviceSystemModel::fromJson(Json({{"temperatureUnit", "kelvin"}}));
              }),
              "`kelvin` is not one of the supported values: celsius, fahrenheit");
    EXPECT_EQ(argumentErrorOf([] {
                  DeviceSystemModel::fromJson(Json({{"language", "german"}}));
              }),
              "`german` is not one of the supported values: portuguese, english, spanish");
}

// ---- Round trip ----

TEST(DeviceModelRoundTrip, StoredRecordSurvivesBothReaders) {
    // The record has each part filled, which is why the strict reader can reproduce it too; with a
    // part missing, the two readers would write different documents.
    const Json stored = storedDevice();
    const DeviceModel lenient = DeviceModel::fromJson(stored);
    EXPECT_EQ(lenient.toJson(), stored);
    EXPECT_EQ(MegohmmeterModel::fromJson(stored).toJson(), stored);
    // The history is kept as text; a second pass through text changes nothing.
    EXPECT_EQ(DeviceModel::fromJson(Json::parse(lenient.toJson().dump())).toJson(), stored);
}

TEST(DeviceModelRoundTrip, FieldsAreReadIntoTheRightPlaces) {
    const DeviceModel device = DeviceModel::fromJson(storedDevice());
    EXPECT_EQ(device.serialNumber, "TL5/0042");
    EXPECT_EQ(device.modelVersion, DeviceModelVersionEnum::megohmmeterTalon15);
    EXPECT_EQ(device.connectionMode, DeviceConnectionModeEnum::usb);
    EXPECT_EQ(device.system->language, LanguageEnum::spanish);
    EXPECT_EQ(device.system->temperatureUnit, TemperatureUnitEnum::fahrenheit);
    EXPECT_DOUBLE_EQ(device.system->percentage, 12.5);
    // Without a zone in the text the clock is read as local time, so the wall-clock reading stays
    // 19:13:20 whatever zone the machine is in.
    EXPECT_EQ(device.system->currentTime,
              QDateTime(QDate(2023, 11, 14), QTime(19, 13, 20), Qt::LocalTime));
    EXPECT_EQ(device.version->firmware.getVersion(), "2.10.3");
    EXPECT_EQ(device.version->firmware.buildAt(), 1700000000);
    EXPECT_EQ(device.calibration->certificateId, "CERT-2023-17");
    EXPECT_EQ(device.calibration->nextCalibrationAt->timeSpec(), Qt::UTC);
    EXPECT_EQ(device.calibration->calibratedAt->timeSpec(), Qt::LocalTime);
    // The fraction ".250" must survive as 250 milliseconds.
    EXPECT_EQ(device.lastSeenOnlineAt->time(), QTime(19, 13, 20, 250));
    // The key joins vid, pid and port with hyphens, and the port is used as it stands, slashes
    // included.
    EXPECT_EQ(device.usb->uniqueKey(), "0483-8314-/dev/ttyACM0");
    EXPECT_EQ(device.usb->status, KovuUsbConnectionStatusEnum::connected);
}

TEST(DeviceModelRoundTrip, DatesKeepTheirZoneForm) {
    DeviceModel device;
    // The same wall-clock reading is used for a local and a UTC date. Their texts then differ just
    // in the trailing "Z", which is what carries the zone through the JSON.
    device.system->currentTime = QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::LocalTime);
    device.calibration->nextCalibrationAt =
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    device.lastSeenOnlineAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);

    const Json json = device.toJson();
    EXPECT_EQ(json["system"]["currentTime"], "2023-11-14T22:13:20.000");
    EXPECT_EQ(json["calibration"]["nextCalibrationAt"], "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(json["lastSeenOnlineAt"], "2024-01-02T03:04:05.006");

    const DeviceModel back = DeviceModel::fromJson(json);
    EXPECT_EQ(back.system->currentTime, device.system->currentTime);
    EXPECT_EQ(back.calibration->nextCalibrationAt, device.calibration->nextCalibrationAt);
    // Checked on its own because QDateTime equality compares moments: a value that came back in
    // local time would still pass the line above.
    EXPECT_EQ(back.calibration->nextCalibrationAt->timeSpec(), Qt::UTC);
    EXPECT_EQ(back.lastSeenOnlineAt, device.lastSeenOnlineAt);
}

// ---- Kind-specific strict readers ----

Json minimalStoredDevice(const char* type) {
    // Holds the five keys the strict readers require and nothing else. The model is left out, so
    // the default of the kind applies. The type given here need not match the reader that is used,
    // as some tests rely on.
    return Json({{"id", ""},
                 {"name", ""},
                 {"serialNumber", "SN-9"},
                 {"type", type},
                 {"connectionMode", "history"}});
}

TEST(DeviceKindStrict, MissingPartsStayAbsentAndTheModelIsTheKindsDefault) {
    struct Case {
        DeviceTypeEnum type;
        DeviceModelVersionEnum defaultModel;
    };
    // These are the defaults of the strict readers. For a megohmmeter that is Talon5, whereas the
    // blank DeviceModel starts as Talon10, so the two must not be swapped for each other.
    const Case cases[] = {
        {DeviceTypeEnum::milliohmmeter, DeviceModelVersionEnum::milliohmmeterMarlo1},
        {DeviceTypeEnum::microohmmeter, DeviceModelVersionEnum::microohmmeterMarlo10},
        {DeviceTypeEnum::ttr, DeviceModelVersionEnum::ttrVento8000},
        {DeviceTypeEnum::megohmmeter, DeviceModelVersionEnum::megohmmeterTalon5},
        {DeviceTypeEnum::groundMeter, DeviceModelVersionEnum::groundMeterQuill},
    };
    for (const auto& c : cases) {
        const std::string typeName(enumName(c.type));
        EXPECT_EQ(defaultModelOfType(c.type), c.defaultModel) << typeName;

        // Selects the strict reader from a type known at run time; the result is a plain
        // DeviceModel.
        const DeviceModel device =
            deviceFromJsonOfType(c.type, minimalStoredDevice(typeName.c_str()));
        EXPECT_EQ(device.type, c.type) << typeName;
        EXPECT_EQ(device.modelVersion, c.defaultModel) << typeName;
        EXPECT_EQ(device.serialNumber, "SN-9");
        EXPECT_EQ(device.connectionMode, DeviceConnectionModeEnum::history);
        // Each optional converts to true when it holds a value, so this one check fails if any of
        // the five is present.
        EXPECT_FALSE(device.system || device.version || device.calibration || device.usb ||
                     device.lastSeenOnlineAt)
            << typeName;

        const Json json = device.toJson();
        // The written record has its full set of keys even though the parts are absent, so a
        // reader of the JSON can tell the missing parts by null.
        EXPECT_EQ(keysOf(json), kDeviceKeys);
        for (const char* key : {"system", "version", "calibration", "lastSeenOnlineAt", "usb"}) {
            EXPECT_TRUE(json[key].is_null()) << typeName << " " << key;
        }
    }
}

TEST(DeviceKindStrict, EachKindRecordFixesItsKindAndDefaultModel) {
    // Takes the common type by reference, so the same check serves each kind of record.
    auto check = [](const DeviceModel& device, DeviceTypeEnum type) {
        EXPECT_EQ(device.type, type);
        EXPECT_EQ(device.modelVersion, defaultModelOfType(type));
    };
    check(MilliohmmeterModel(), DeviceTypeEnum::milliohmmeter);
    check(MicroohmmeterModel(), DeviceTypeEnum::microohmmeter);
    check(TtrModel(), DeviceTypeEnum::ttr);
    check(MegohmmeterModel(), DeviceTypeEnum::megohmmeter);
    check(GroundMeterModel(), DeviceTypeEnum::groundMeter);
    check(TtrModel::fromJson(minimalStoredDevice("ttr")), DeviceTypeEnum::ttr);
    check(GroundMeterModel::fromJson(minimalStoredDevice("groundMeter")),
          DeviceTypeEnum::groundMeter);
}

TEST(DeviceKindStrict, StoredModelAndNullPartsAreHonoured) {
    Json json = minimalStoredDevice("microohmmeter");
    json["modelVersion"] = "microohmmeterMarlo200";
    json["system"] = nullptr;
    // The endpoint gives neither vid nor pid and spells its status with a capital. It is accepted
    // all the same: strictness applies to the outer record, while this part is read by its own
    // lenient reader.
    json["usb"] = {{"comPort", "COM7"}, {"status", "Disconnected"}};
    const MicroohmmeterModel device = MicroohmmeterModel::fromJson(json);
    EXPECT_EQ(device.modelVersion, DeviceModelVersionEnum::microohmmeterMarlo200);
    // A null part stays absent here, while the lenient reader would have created a default one.
    EXPECT_FALSE(device.system.has_value());
    ASSERT_TRUE(device.usb.has_value());
    EXPECT_EQ(device.usb->comPort, "COM7");
    EXPECT_EQ(device.usb->status, KovuUsbConnectionStatusEnum::disconnected);
}

TEST(DeviceKindStrict, TheRecordsKindWinsOverTheStoredOne) {
    // The stored "ttr" is a valid type, so reading succeeds, and the reader then keeps its own
    // kind. A caller that needs to notice a mismatch has to compare the stored type itself.
    const DeviceModel device = MegohmmeterModel::fromJson(minimalStoredDevice("ttr"));
    EXPECT_EQ(device.type, DeviceTypeEnum::megohmmeter);
}

TEST(DeviceKindStrict, RequiredKeysMustBePresentAndOfTheRightType) {
    struct Case {
        const char* label;
        std::function<void(Json&)> damage;
        std::string message;
    };
    // A null counts as missing, so both give the "is required" message. Missing enumeration values
    // have another message, which lists the supported ones, and a value of the wrong type is
    // reported separately from a missing one.
    const Case cases[] = {
        {"no id", [](Json& j) { j.erase("id"); }, R"(The key "id" is required)"},
        {"null name", [](Json& j) { j["name"] = nullptr; }, R"(The key "name" is required)"},
        {"no serial number", [](Json& j) { j.erase("serialNumber"); },
         R"(The key "serialNumber" is required)"},
        {"numeric serial number", [](Json& j) { j["serialNumber"] = 42; },
         R"(The value of "serialNumber" must be a text, not 42)"},
        {"no type", [](Json& j) { j.erase("type"); },
         std::string("A value must be provided. Supported values: ") + kTypes},
        {"null connection mode", [](Json& j) { j["connectionMode"] = nullptr; },
         std::string("A value must be provided. Supported values: ") + kConnectionModes},
        {"unknown connection mode", [](Json& j) { j["connectionMode"] = "bluetooth"; },
         std::string("`bluetooth` is not one of the supported values: ") + kConnectionModes},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy of a valid record, so exactly one thing is wrong when the
        // reader runs.
        Json json = minimalStoredDevice("megohmmeter");
        c.damage(json);
        EXPECT_EQ(argumentErrorOf([&] { MegohmmeterModel::fromJson(json); }), c.message) << c.label;
    }
}

TEST(DeviceKindStrict, EmptyMapFailsWhereTheLenientReaderDoesNot) {
    EXPECT_NO_THROW(DeviceModel::fromJson(Json::object()));
    // With nothing present, the error names "id", so that key is checked before the other required
    // ones.
    EXPECT_EQ(argumentErrorOf([] { MegohmmeterModel::fromJson(Json::object()); }),
              R"(The key "id" is required)");
}

// ---- USB endpoint and events ----

TEST(KovuUsbDeviceModel, StatusIsReadInAnyLetterCase) {
    struct Case {
        Json status;
        KovuUsbConnectionStatusEnum expected;
    };
    // Unlike the device type, the status is matched without regard to case. Null falls back to
    // "discovered", as does the missing key checked after the loop.
    const Case cases[] = {
        {"connected", KovuUsbConnectionStatusEnum::connected},
        {"CONNECTED", KovuUsbConnectionStatusEnum::connected},
        {"Disconnected", KovuUsbConnectionStatusEnum::disconnected},
        {"DiScOvErEd", KovuUsbConnectionStatusEnum::discovered},
        {nullptr, KovuUsbConnectionStatusEnum::discovered},
    };
    for (const auto& c : cases) {
        const Json json = {{"vid", "0483"}, {"status", c.status}};
        EXPECT_EQ(KovuUsbDeviceModel::fromJson(json).status, c.expected) << c.status.dump();
    }
    EXPECT_EQ(KovuUsbDeviceModel::fromJson(Json::object()).status,
              KovuUsbConnectionStatusEnum::discovered);
}

TEST(KovuUsbDeviceModel, LowerCasedStatusIsWrittenBackIntoAWritableMap) {
    Json writable = {{"comPort", "COM5"}, {"status", "CONNECTED"}};
    // A non-const document is changed by this call: "CONNECTED" is replaced by its lower-case
    // form. Pass a const document or a copy when the original spelling has to be kept.
    KovuUsbDeviceModel::fromJson(writable);
    EXPECT_EQ(writable["status"], "connected");

    const Json readOnly = {{"comPort", "COM5"}, {"status", "CONNECTED"}};
    // The same call with a const document gives a record but cannot touch its input.
    KovuUsbDeviceModel::fromJson(readOnly);
    EXPECT_EQ(readOnly["status"], "CONNECTED");

    Json missing = {{"comPort", "COM5"}};
    KovuUsbDeviceModel::fromJson(missing);
    // A missing status must not be inserted while reading, which a plain operator[] on a writable
    // document would do.
    EXPECT_FALSE(missing.contains("status"));
}

TEST(KovuUsbDeviceModel, UnknownStatusFails) {
    // The message shows `plugged` although "Plugged" was stored, because the text is lower-cased
    // before it is looked up.
    EXPECT_EQ(argumentErrorOf([] {
                  KovuUsbDeviceModel::fromJson(Json({{"status", "Plugged"}}));
              }),
              std::string("`plugged` is not one of the supported values: ") + kUsbStatuses);
    // A number is turned into its text first, so it fails like any unknown text.
    EXPECT_EQ(argumentErrorOf([] {
                  KovuUsbDeviceModel::fromJson(Json({{"status", 2}}));
              }),
              std::string("`2` is not one of the supported values: ") + kUsbStatuses);
}

TEST(KovuUsbDeviceModel, UniqueKeyIsVidPidPort) {
    KovuUsbDeviceModel usb;
    usb.vid = "0483";
    usb.pid = "8312";
    usb.comPort = "COM5";
    // Set so that the next check can show that the drive letter has no part in the key; an
    // endpoint keeps its key when its drive is mounted elsewhere.
    usb.driveLetter = "E:";
    EXPECT_EQ(usb.uniqueKey(), "0483-8312-COM5");
    EXPECT_EQ(KovuUsbDeviceModel().uniqueKey(), "--");
}

Json usbEvent() {
    // This is an ordinary literal, so the compiler turns the doubled backslash into one, giving
    // the same form of hardware id as the raw string in storedDevice().
    return Json({{"comPort", "COM5"},
                 {"hardwareId", "USB\\VID_0483&PID_8312"},
                 {"vid", "0483"},
                 {"pid", "8312"},
                 {"driveLetter", "E:"},
                 {"event", "connected"}});
}

TEST(KovuUsbConnectionEventModel, ReadsAndWritesTheSixKeys) {
    const Json json = usbEvent();
    const auto event = KovuUsbConnectionEventModel::fromJson(json);
    EXPECT_EQ(event.comPort, "COM5");
    EXPECT_EQ(event.pid, "8312");
    EXPECT_EQ(event.event, KovuUsbConnectionStatusEnum::connected);
    EXPECT_EQ(event.toJson(), json);
    // Compares the key order of the written event with that of the input, in addition to the
    // values.
    EXPECT_EQ(keysOf(event.toJson()), keysOf(json));

    Json noDrive = usbEvent();
    // The drive letter is the one key that may be missing; the others are covered by the next
    // test.
    noDrive.erase("driveLetter");
    EXPECT_EQ(KovuUsbConnectionEventModel::fromJson(noDrive).driveLetter, "");
}

TEST(KovuUsbConnectionEventModel, StrictAboutEverythingButTheDrive) {
    struct Case {
        const char* label;
        std::function<void(Json&)> damage;
        std::string message;
    };
    // The event is matched as it stands, in contrast to the endpoint status, which its reader
    // lower-cases first. As elsewhere, a null vid is treated as missing.
    const Case cases[] = {
        {"no port", [](Json& j) { j.erase("comPort"); }, R"(The key "comPort" is required)"},
        {"no hardware id", [](Json& j) { j.erase("hardwareId"); },
         R"(The key "hardwareId" is required)"},
        {"no vid", [](Json& j) { j["vid"] = nullptr; }, R"(The key "vid" is required)"},
        {"numeric pid", [](Json& j) { j["pid"] = 8312; },
         R"(The value of "pid" must be a text, not 8312)"},
        {"no event", [](Json& j) { j.erase("event"); },
         std::string("A value must be provided. Supported values: ") + kUsbStatuses},
        // Lower-casing the event is its caller's job.
        {"capitalised event", [](Json& j) { j["event"] = "Connected"; },
         std::string("`Connected` is not one of the supported values: ") + kUsbStatuses},
    };
    for (const auto& c : cases) {
        Json json = usbEvent();
        c.damage(json);
        EXPECT_EQ(argumentErrorOf([&] { KovuUsbConnectionEventModel::fromJson(json); }), c.message)
            << c.label;
    }
}

// ---- Merging clones ----

DeviceModel filledDevice() {
    // Returns a new record on each call, so a test may change its copy without affecting another
    // one.
    return DeviceModel::fromJson(storedDevice());
}

TEST(DeviceModelUpdateFromClone, TakesEveryStoredFieldOfAFullClone) {
    DeviceModel own;
    // The clone differs from a blank record in most of its parts, so a field left out of the merge
    // shows up in the comparison of the two documents.
    const DeviceModel clone = filledDevice();
    own.updateFromClone(clone);
    EXPECT_EQ(own.toJson(), clone.toJson());
}

TEST(DeviceModelUpdateFromClone, UpdatesOwnPartsInPlace) {
    DeviceModel own;
    const DeviceSystemModel* systemBefore = &*own.system;
    const DeviceCalibrationModel* calibrationBefore = &*own.calibration;
    const DeviceModel clone = filledDevice();

    own.updateFromClone(clone);
    EXPECT_EQ(&*own.system, systemBefore);
    EXPECT_EQ(&*own.calibration, calibrationBefore);
    // The calibration takes the clone's id too: it is the same certificate.
    EXPECT_EQ(own.calibration->id, "cal-7");
}

TEST(DeviceModelUpdateFromClone, AbsentPartsOfTheCloneLeaveOwnPartsUntouched) {
    DeviceModel own = filledDevice();
    const Json ownBefore = own.toJson();
    // Read strictly from the minimal record, this clone has no system, version, calibration,
    // endpoint or last-seen time.
    DeviceModel clone = MegohmmeterModel::fromJson(minimalStoredDevice("ttr"));

    own.updateFromClone(clone);
    const Json ownAfter = own.toJson();
    // For these three parts, absence in the clone means "nothing new", so the own data is kept.
    for (const char* key : {"system", "version", "calibration"}) {
        EXPECT_EQ(ownAfter[key], ownBefore[key]) << key;
    }
    // Everything else follows the clone, absent endpoint and last-seen time included.
    EXPECT_EQ(own.serialNumber, "SN-9");
    EXPECT_EQ(own.connectionMode, DeviceConnectionModeEnum::history);
    // The endpoint and the last-seen time are taken over even when absent. Merging such a clone
    // therefore clears them, unlike the three parts above.
    EXPECT_FALSE(own.usb.has_value());
    EXPECT_FALSE(own.lastSeenOnlineAt.has_value());
}

TEST(DeviceModelUpdateFromClone, MissingOwnPartsBecomeIndependentCopies) {
    // The reverse of the previous test: here the own record lacks the parts and the clone has
    // them, so the merge has to create them.
    DeviceModel own = MegohmmeterModel::fromJson(minimalStoredDevice("megohmmeter"));
    DeviceModel clone = filledDevice();

    own.updateFromClone(clone);
    EXPECT_EQ(own.toJson(), clone.toJson());

    // Changing each part of the clone after the merge shows that the own record holds copies: its
    // inactivity time stays 15 while the clone moves to 59.
    clone.system->inactivityTime = 59;
    clone.version->firmware = VersionModel(9, 9, 9);
    clone.calibration->certificateId = "changed";
    clone.usb->comPort = "COM99";
    EXPECT_EQ(own.system->inactivityTime, 15);
    EXPECT_EQ(own.version->firmware.getVersion(), "2.10.3");
    EXPECT_EQ(own.calibration->certificateId, "CERT-2023-17");
    EXPECT_EQ(own.usb->comPort, "/dev/ttyACM0");
}

TEST(DeviceModelUpdateFromClone, SharesTheTestListAndCopiesUnstoredState) {
    DeviceModel own;
    DeviceModel clone;
    clone.hasLoadUsbData = true;
    clone.testsNumber = 17;

    own.updateFromClone(clone);
    // Compares the pointers, not the contents: after a merge both records refer to one list.
    EXPECT_EQ(own.tests, clone.tests);
    // A null entry is enough to count. It is added through the clone and becomes visible through
    // the other record, so anyone who edits the list after a merge edits it for both.
    clone.tests->push_back(nullptr);
    EXPECT_EQ(own.tests->size(), 1u);
    EXPECT_TRUE(own.hasLoadUsbData);
    EXPECT_EQ(own.testsNumber, 17);
}

TEST(DeviceModelUpdateFromClone, UpdatingFromItselfChangesNothing) {
    DeviceModel device = filledDevice();
    const Json before = device.toJson();
    // Source and target are the same object here, so the merge must not clear a field before it
    // has read it.
    device.updateFromClone(device);
    EXPECT_EQ(device.toJson(), before);
}

TEST(SubRecordUpdateFromClone, EachCopiesEveryField) {
    const DeviceModel clone = filledDevice();

    // Each part starts with defaults and is updated directly, without the device around it, so a
    // field forgotten in one part is reported for that part.
    DeviceSystemModel system;
    system.updateFromClone(*clone.system);
    EXPECT_EQ(system.toJson(), clone.system->toJson());

    DeviceVersionModel version;
    version.updateFromClone(*clone.version);
    EXPECT_EQ(version.toJson(), clone.version->toJson());

    DeviceCalibrationModel calibration;
    calibration.updateFromClone(*clone.calibration);
    EXPECT_EQ(calibration.toJson(), clone.calibration->toJson());

    KovuUsbDeviceModel usb;
    usb.updateFromClone(*clone.usb);
    EXPECT_EQ(usb.toJson(), clone.usb->toJson());
}

// ---- Deep copy ----

TEST(DeviceModelDeepCopy, IsEqualButSharesNothing) {
    DeviceModel original = filledDevice();
    original.hasLoadUsbData = true;
    original.testsNumber = 3;
    original.tests->push_back(nullptr);

    const DeviceModel copy = original.deepCopy();
    EXPECT_EQ(copy.toJson(), original.toJson());
    EXPECT_TRUE(copy.hasLoadUsbData);
    EXPECT_EQ(copy.testsNumber, 3);
    EXPECT_NE(copy.tests, original.tests);
    // The copy gets a new, empty list, not a duplicate of the entries. The counter above is still
    // copied, so testsNumber can be 3 while the list holds nothing; callers that need the tests
    // have to fill the list themselves.
    EXPECT_TRUE(copy.tests->empty());

    // Changes the original after copying; the parts of the copy must keep their earlier values.
    original.system->language = LanguageEnum::english;
    original.usb->driveLetter = "F:";
    EXPECT_EQ(copy.system->language, LanguageEnum::spanish);
    EXPECT_EQ(copy.usb->driveLetter, "/media/tech/TALON15");
}

}  // namespace
}  // namespace zelmor
