/*
 * Pins down the lookup tables behind the enumerations: the JSON name, byte code and product
 * identifier of a value, and the route back from each. Typed tests walk the rows from enumRows for
 * a list of enumerations, so new rows there are covered without editing them. The remaining tests
 * spell out expected results for particular enumerations, including shared codes, fallbacks and
 * rejected input. Bad JSON or names are expected to raise ArgumentError, while the throwing byte
 * and identifier lookups raise StateError. The tests share no state and can run in any order.
 */
#include "domain/enums/enum_table.h"

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/enums/device_connection_mode_enum.h"
#include "domain/enums/device_model_version_enum.h"
#include "domain/enums/device_type_enum.h"
#include "domain/enums/kovu_usb_connection_status_enum.h"
#include "domain/enums/language_enum.h"
#include "domain/enums/temperature_unit_enum.h"
#include "domain/enums/test_option_enums.h"
#include "domain/enums/test_type_enum.h"
#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {
namespace {

// ---- Every enumeration: JSON names ----

template <typename E>
class EveryEnumeration : public ::testing::Test {};

using AllEnumerations =
    ::testing::Types<DeviceConnectionModeEnum, DeviceModelVersionEnum, DeviceTypeEnum,
                     KovuUsbConnectionStatusEnum, LanguageEnum, TemperatureUnitEnum,
                     MicroohmmeterCurrentOptionEnum, MaterialTypeEnum, TtrFilterEnum,
                     TtrTestRatioModeEnum, TransformerTypeEnum, GroundMeterFrequencyEnum,
                     TestTypeEnum, UnitEnum, UnitScaleEnum>;
// Instantiates each typed test below once per listed type, so an enumeration gets these checks
// only after it is added to AllEnumerations. The registration has to precede the first TYPED_TEST
// of the suite.
TYPED_TEST_SUITE(EveryEnumeration, AllEnumerations);

TYPED_TEST(EveryEnumeration, EveryValueSurvivesItsJsonName) {
    using E = TypeParam;
    // Holds views rather than copies, so the text behind row.name must outlive the loop.
    std::set<std::string_view> names;
    for (const auto& row : enumRows<E>()) {
        const Json json = enumToJson(row.value);
        // A fatal check, because the next line extracts a string and makes sense only if the JSON
        // value is one.
        ASSERT_TRUE(json.is_string());
        EXPECT_EQ(json.get<std::string>(), row.name);
        EXPECT_EQ(enumFromJson<E>(json), row.value) << row.name;
        EXPECT_EQ(enumFromName<E>(row.name), row.value) << row.name;
        // insert reports false in second when the name is already present. Names must be unique
        // within an enumeration, since a name can lead back to only one value.
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate name " << row.name;
    }
}

// Requires at least one lowercase letter in each name: a name made only of capitals or digits
// would be unchanged by the conversion, would be found, and would fail here.
TYPED_TEST(EveryEnumeration, NamesAreCaseSensitive) {
    using E = TypeParam;
    for (const auto& row : enumRows<E>()) {
        std::string upper(row.name);
        for (char& c : upper) {
            // The cast to unsigned char matters because std::toupper is undefined for negative
            // values other than EOF, and plain char may be signed.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_FALSE(enumFromNameOpt<E>(upper).has_value()) << upper;
    }
}

// ---- Error texts ----

TEST(EnumFromJson, ErrorTextsListTheSupportedValues) {
    struct Case {
        const char* label;
        Json value;
        const char* message;
    };
    // Text is quoted in the message without its JSON quotes, and the number 2 is refused although
    // it is the byte for fahrenheit: JSON carries names, not codes. Null gets a different message
    // from empty text, which counts as an unknown name.
    const Case cases[] = {
        {"unknown text", "kelvin",
         "`kelvin` is not one of the supported values: celsius, fahrenheit"},
        {"wrong case", "Celsius",
         "`Celsius` is not one of the supported values: celsius, fahrenheit"},
        {"empty text", "", "`` is not one of the supported values: celsius, fahrenheit"},
        {"number", 2, "`2` is not one of the supported values: celsius, fahrenheit"},
        {"null", nullptr, "A value must be provided. Supported values: celsius, fahrenheit"},
    };
    for (const auto& c : cases) {
        try {
            enumFromJson<TemperatureUnitEnum>(c.value);
            // Reached only when nothing was thrown. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.label;
        } catch (const ArgumentError& error) {
            // what() returns a C string, so EXPECT_STREQ is needed to compare characters instead
            // of pointers.
            EXPECT_STREQ(error.what(), c.message) << c.label;
        }
    }
}

// A key that is present with an unsupported value throws instead of yielding the fallback, so bad
// stored data is not silently replaced by a default.
TEST(EnumFromJson, OptionalKeysFallBackOnlyWhenMissingOrNull) {
    const Json object = {{"unit", "fahrenheit"}, {"none", nullptr}, {"bad", "rankine"}};
    const auto fallback = TemperatureUnitEnum::celsius;
    EXPECT_EQ(enumFromJsonOr(object, "unit", fallback), TemperatureUnitEnum::fahrenheit);
    EXPECT_EQ(enumFromJsonOr(object, "none", fallback), fallback);
    EXPECT_EQ(enumFromJsonOr(object, "missing", fallback), fallback);
    EXPECT_THROW(enumFromJsonOr(object, "bad", fallback), ArgumentError);
}

// The stored name differs from the enumerator because auto is a C++ keyword. Only the stored form
// is accepted when reading.
TEST(EnumFromJson, AutomaticCurrentIsStoredAsAuto) {
    EXPECT_EQ(enumToJson(MicroohmmeterCurrentOptionEnum::autoCurrent), Json("auto"));
    EXPECT_EQ(enumFromName<MicroohmmeterCurrentOptionEnum>("auto"),
              MicroohmmeterCurrentOptionEnum::autoCurrent);
    EXPECT_THROW(enumFromName<MicroohmmeterCurrentOptionEnum>("autoCurrent"), ArgumentError);
}

// ---- Byte codes ----

TEST(EnumFromCode, FirstValueWithTheCodeWins) {
    using C = MicroohmmeterCurrentOptionEnum;
    // Codes are passed as int, which lets -1 be tried as well as byte values such as 0x99.
    const std::pair<int, std::optional<C>> cases[] = {
        {0, C::oneMilli},         {4, C::tenAmpere},
        {5, C::oneHundredAmpere},  // 200 A shares the byte and is never read from it
        {6, std::nullopt},        {0x89, C::onePointTwoAmpere},
        {0x99, C::autoCurrent},   {-1, std::nullopt},
    };
    for (auto [code, expected] : cases) {
        EXPECT_EQ(enumFromCode<C>(code), expected) << code;
    }
    // Code to value is not a full inverse of value to code: twoHundredAmpere gives 5, and 5 reads
    // back as oneHundredAmpere.
    EXPECT_EQ(enumCode(C::twoHundredAmpere), 5);
}

TEST(TemperatureUnitFromByte, FahrenheitIsTwoAndOneIsNoUnit) {
    EXPECT_EQ(temperatureUnitFromByteOrThrow(0), TemperatureUnitEnum::celsius);
    EXPECT_EQ(temperatureUnitFromByteOrThrow(2), TemperatureUnitEnum::fahrenheit);
    for (int byte : {1, 3, 255, -1}) {
        EXPECT_THROW(temperatureUnitFromByteOrThrow(byte), StateError) << byte;
    }
}

// Unlike the temperature unit lookup, this one never throws for the bytes tried: 3, 255 and -1
// give the same result as the real English byte, 1.
TEST(LanguageFromByte, UnknownBytesReadAsEnglish) {
    const std::pair<int, LanguageEnum> cases[] = {
        {0, LanguageEnum::portuguese}, {1, LanguageEnum::english},   {2, LanguageEnum::spanish},
        {3, LanguageEnum::english},    {255, LanguageEnum::english}, {-1, LanguageEnum::english},
    };
    for (auto [byte, expected] : cases) {
        EXPECT_EQ(languageFromByte(byte), expected) << byte;
    }
}

// ---- Instrument models ----

TEST(DeviceModelVersionLookup, ProductIdentifierMustMatchExactly) {
    using M = DeviceModelVersionEnum;
    // No trimming, case folding or prefix handling is expected: a space on either side, 830e for
    // 830E, or a leading 0x each turns a known identifier into no match.
    const std::pair<const char*, std::optional<M>> cases[] = {
        {"8312", M::megohmmeterTalon5}, {"830E", M::milliohmmeterMarlo1}, {"8316", M::ttrVento8000},
        {"8312 ", std::nullopt},        {" 8312", std::nullopt},          {"830e", std::nullopt},
        {"0x8312", std::nullopt},       {"8317", std::nullopt},           {"", std::nullopt},
    };
    for (auto [pid, expected] : cases) {
        EXPECT_EQ(deviceModelFromPid(pid), expected) << '"' << pid << '"';
        // Keeps the two lookups in step: where one returns a model the other must return the same
        // one, and where one returns nullopt the other must throw.
        if (expected) {
            EXPECT_EQ(deviceModelFromPidOrThrow(pid), *expected);
        } else {
            EXPECT_THROW(deviceModelFromPidOrThrow(pid), StateError) << '"' << pid << '"';
        }
    }
}

// Also forces identifiers and bytes to be unique across models. If two rows shared one, the lookup
// could return only one of them and the other row would fail.
TEST(DeviceModelVersionLookup, EveryModelIsFoundByItsOwnPidAndByte) {
    for (const auto& row : enumRows<DeviceModelVersionEnum>()) {
        EXPECT_EQ(deviceModelFromPid(row.pid), row.value) << row.name;
        EXPECT_EQ(deviceModelFromByteOrThrow(row.code), row.value) << row.name;
        EXPECT_EQ(deviceModelType(row.value), row.type) << row.name;
    }
}

TEST(DeviceModelVersionLookup, ModelBytesBeyondTheTableFail) {
    for (int byte : {9, 10, 255, -1}) {
        EXPECT_THROW(deviceModelFromByteOrThrow(byte), StateError) << byte;
    }
    for (int byte : {1, 2, 3}) {
        EXPECT_EQ(deviceModelType(deviceModelFromByteOrThrow(byte)), DeviceTypeEnum::microohmmeter)
            << byte;
    }
}

// ---- Test kinds ----

TEST(TestTypeLookup, ByteMeansDifferentKindsPerInstrument) {
    using D = DeviceTypeEnum;
    using T = TestTypeEnum;
    struct Case {
        D device;
        int byte;
        std::optional<T> expected;
    };
    // Byte 0 gives a different kind for each of the five instruments, so a byte means nothing
    // without its device type. Within microohmmeter, bytes 1 and 2 both give the resistive kind.
    const Case cases[] = {
        {D::megohmmeter, 0, T::megohmmeterManual},
        {D::megohmmeter, 1, T::megohmmeterTime},
        {D::megohmmeter, 2, T::megohmmeterStepVoltage},
        {D::megohmmeter, 3, T::megohmmeterSlope},
        {D::megohmmeter, 4, std::nullopt},
        {D::microohmmeter, 0, T::microhmmeterInductive},
        {D::microohmmeter, 1, T::microhmmeterResistive},
        {D::microohmmeter, 2, T::microhmmeterResistive},
        {D::microohmmeter, 3, T::microhmmeterSPDA},
        {D::microohmmeter, 4, std::nullopt},
        {D::milliohmmeter, 0, T::milliohmmeter},
        {D::milliohmmeter, 1, std::nullopt},
        {D::ttr, 0, T::ttrVtPt},
        {D::ttr, 1, T::ttrCt},
        {D::ttr, 2, std::nullopt},
        {D::groundMeter, 0, T::groundMeterVoltmeter},
        {D::groundMeter, 1, T::groundMeterResistance},
        {D::groundMeter, 2, T::groundMeterResistivity},
        {D::groundMeter, 3, std::nullopt},
        // The table marks unused byte slots with -1; that must never match a byte.
        {D::megohmmeter, -1, std::nullopt},
        {D::microohmmeter, -1, std::nullopt},
        {D::groundMeter, 255, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testTypeFromDeviceTypeAndByte(c.device, c.byte), c.expected)
            << enumName(c.device) << " byte " << c.byte;
    }
}

TEST(TestTypeLookup, PairsOfAnInstrumentFollowTheTable) {
    using T = TestTypeEnum;
    // Vector equality checks order and length too. The resistive kind must appear twice, once for
    // each of its bytes, and the pairs must come in ascending byte order.
    const std::vector<std::pair<int, T>> expected = {
        {0, T::microhmmeterInductive},
        {1, T::microhmmeterResistive},
        {2, T::microhmmeterResistive},
        {3, T::microhmmeterSPDA},
    };
    EXPECT_EQ(getTestsAndBytesFromDeviceType(DeviceTypeEnum::microohmmeter), expected);
    for (const auto& row : enumRows<DeviceTypeEnum>()) {
        for (const auto& [byte, type] : getTestsAndBytesFromDeviceType(row.value)) {
            EXPECT_EQ(enumRow(type).deviceType, row.value) << enumName(type);
            // Confirms that the -1 marking an unused slot is left out of the returned pairs.
            EXPECT_GE(byte, 0) << enumName(type);
        }
    }
}

}  // namespace
}  // namespace zelmor
