/*
 * Settles how single values are read from JSON: numbers, texts and keys that may be absent.
 * toInt() and toReal() convert one value; intOr(), realOr() and textOr() look a key up and fall
 * back when it is missing or null, where requiredText() throws. A value of the wrong type is an
 * error even where a fallback exists.
 */
#include "domain/helpers/json_reader.h"

#include <limits>

#include <gtest/gtest.h>

namespace zelmor {
namespace {

constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();

TEST(JsonReaderNumbers, IntegersPassRealsAreTruncatedAndClamped) {
    struct Case {
        Json value;
        std::int64_t expected;
    };
    // Fractions are dropped toward zero, so -5.99 gives -5 and not -6. The last case is 2^63, one
    // more than kInt64Max; converting such a double directly to int64 is undefined, so the range
    // has to be checked before the cast.
    const Case cases[] = {
        {Json(42), 42},
        {Json(-42), -42},
        {Json(0.0), 0},
        {Json(5.99), 5},
        {Json(-5.99), -5},
        {Json(32768.0), 32768},
        {Json(kInt64Min), kInt64Min},
        {Json(std::numeric_limits<std::uint64_t>::max()), kInt64Max},
        {Json(1e30), kInt64Max},
        {Json(-1e30), kInt64Min},
        {Json(9223372036854775808.0), kInt64Max},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonReader::toInt(c.value, "n"), c.expected) << c.value.dump();
    }
}

TEST(JsonReaderNumbers, RealsAcceptIntegers) {
    EXPECT_DOUBLE_EQ(JsonReader::toReal(Json(3), "r"), 3.0);
    EXPECT_DOUBLE_EQ(JsonReader::toReal(Json(-2.5), "r"), -2.5);
}

TEST(JsonReaderNumbers, NonNumbersNameTheKey) {
    // Nothing is coerced: "5" is not parsed and true does not count as 1.
    for (const Json& value : {Json("5"), Json(true), Json::array({1}), Json::object()}) {
        EXPECT_THROW(JsonReader::toInt(value, "usedStorage"), ArgumentError) << value.dump();
        EXPECT_THROW(JsonReader::toReal(value, "usedStorage"), ArgumentError) << value.dump();
    }
    try {
        JsonReader::toInt(Json("5"), "usedStorage");
        FAIL();
    } catch (const ArgumentError& error) {
        // The refused value appears as JSON, so a text keeps its quotes, while the number 5
        // further down has none.
        EXPECT_STREQ(error.what(), R"(The value of "usedStorage" must be a number, not "5")");
    }
}

TEST(JsonReaderFields, MissingAndNullFallBack) {
    const Json object = {{"n", nullptr}, {"t", nullptr}, {"real", 1.5}, {"text", "x"}};
    EXPECT_EQ(JsonReader::intOr(object, "n", 7), 7);
    EXPECT_EQ(JsonReader::intOr(object, "missing", 7), 7);
    EXPECT_DOUBLE_EQ(JsonReader::realOr(object, "missing", 0.5), 0.5);
    EXPECT_DOUBLE_EQ(JsonReader::realOr(object, "real", 0.5), 1.5);
    EXPECT_EQ(JsonReader::textOr(object, "t", "fallback"), "fallback");
    EXPECT_EQ(JsonReader::textOr(object, "text", "fallback"), "x");
    // A null value and a missing key both give a null pointer, so one check covers them; a
    // container that is not an object does the same instead of throwing.
    EXPECT_EQ(JsonReader::find(object, "n"), nullptr);
    EXPECT_EQ(JsonReader::find(Json::array(), "n"), nullptr);
}

TEST(JsonReaderFields, RequiredTextAndWrongTypesFailWithTheKey) {
    const Json object = {{"id", nullptr}, {"name", 5}, {"serialNumber", "A1"}};
    EXPECT_EQ(JsonReader::requiredText(object, "serialNumber"), "A1");

    struct Case {
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {"id", R"(The key "id" is required)"},
        {"missing", R"(The key "missing" is required)"},
        {"name", R"(The value of "name" must be a text, not 5)"},
    };
    for (const auto& c : cases) {
        try {
            JsonReader::requiredText(object, c.key);
            // Reached only when nothing was thrown; the loop then goes on to the remaining keys.
            ADD_FAILURE() << c.key;
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // The default covers absence only, so the number under "name" is reported and not replaced.
    EXPECT_THROW(JsonReader::textOr(object, "name"), ArgumentError);
    EXPECT_THROW(JsonReader::requireObject(Json::array(), "A record"), ArgumentError);
    EXPECT_NO_THROW(JsonReader::requireObject(Json::object(), "A record"));
}

}  // namespace
}  // namespace zelmor
