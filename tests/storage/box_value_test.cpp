// Stored values and their JSON forms, as zelmor-cli prints them and the local storage hands them
// to the services; and the UTF-8 check that keeps unreadable texts out of box files.

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/storage/box_value.h"

namespace zelmor {
namespace {

// Checks both directions between stored values and JSON, the forms of box keys in messages and
// JSON, and the UTF-8 check. The first and last tests walk a table in which each row has a name,
// its input and the expected result, so a new case is one more row. The tests between them state
// their checks one by one.
TEST(BoxValueJson, EveryKindHasAJsonForm) {
    const struct {
        const char* name;
        BoxValue value;
        Json json;
    } cases[] = {
        {"null", BoxValue(), nullptr},
        {"integer", BoxValue(-7), -7},
        {"real", BoxValue(0.25), 0.25},
        {"infinity", BoxValue(std::numeric_limits<double>::infinity()), nullptr},
        {"bool", BoxValue(true), true},
        {"text", BoxValue("São Paulo"), "São Paulo"},
        {"list", BoxValue(BoxList{1, "a", BoxList{}}), Json::array({1, "a", Json::array()})},
        {"map keeps its order", BoxValue(BoxMap{{"z", 1}, {"a", 2}}),
         Json::parse(R"({"z": 1, "a": 2})")},
        {"map keys of other kinds as text",
         BoxValue(BoxMap{{5, "five"}, {true, 1}, {BoxValue(), 0}}),
         Json::parse(R"({"5": "five", "true": 1, "null": 0})")},
        {"a repeated map key keeps its place and takes the later value",
         BoxValue(BoxMap{{"a", 1}, {"b", 2}, {"a", 3}}), Json::parse(R"({"a": 3, "b": 2})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the dumped texts, so the order of map entries counts as well. In the repeated
        // key row the 3 must stand where the first "a" stood, ahead of "b".
        EXPECT_EQ(boxValueToJson(c.value).dump(), c.json.dump());
    }
}

// An integer that fits no stored kind is refused with ArgumentError even when it sits inside a
// list, not only as the outermost value.
TEST(BoxValueJson, JsonValuesAreStoredAsTheMatchingKinds) {
    const Json storable = Json::parse(R"({"language": "português", "n": 3, "x": 1.5,
                                          "on": false, "none": null, "list": [1, "b"]})");
    const BoxValue value = boxValueFromJson(storable);
    EXPECT_EQ(value, BoxValue(BoxMap{{"language", "português"},
                                     {"n", 3},
                                     {"x", 1.5},
                                     {"on", false},
                                     {"none", BoxValue()},
                                     {"list", BoxList{1, "b"}}}));
    // The way back must give the same text, with entry order, the null and the non-ASCII text
    // unchanged.
    EXPECT_EQ(boxValueToJson(value).dump(), storable.dump());
    // Above the signed 64-bit range: no stored kind holds it.
    EXPECT_THROW(boxValueFromJson(Json::parse("[18446744073709551615]")), ArgumentError);
}

// Messages put quotes around text keys only, and the JSON form keeps a number a number, so the
// keys 42 and "42" stay distinguishable in both.
TEST(BoxKeyText, DescribesKeysForMessages) {
    EXPECT_EQ(describeBoxKey(std::uint32_t{42}), "42");
    EXPECT_EQ(describeBoxKey(std::string("db_clients")), "\"db_clients\"");
    EXPECT_EQ(boxKeyToJson(std::uint32_t{42}), Json(42));
    EXPECT_EQ(boxKeyToJson(std::string("42")), Json("42"));
}

// The refused rows sit close to the limits. C0 AF and E0 80 AF would both decode to 2F, a slash
// that needs one byte; ED A0 80 would be U+D800; F4 8F BF BF is U+10FFFF, while F4 90 80 80 would
// be U+110000.
TEST(Utf8Check, AcceptsWellFormedTextOnly) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII longer than a word", "db_app_static_storage", true},
        {"two-byte", "ção", true},
        {"three-byte", "日本語 \u202F", true},
        {"four-byte", "🔌", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"ASCII then non-ASCII after eight bytes", "abcdefghé", true},
        {"stray continuation byte", "a\x80", false},
        {"Latin-1 byte", "caf\xE9", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"cut short at the end", "abc\xE2\x82", false},
        {"bad third byte", "\xE2\x82\x41", false},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a failure, and the name tells which row failed.
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace zelmor
