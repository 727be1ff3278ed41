/*
 * Fixes the text form of dates in JSON, in both directions. Writing gives milliseconds, marks UTC
 * values with Z and turns fixed offsets into UTC, while local times carry no mark. Reading follows
 * the same rule: text with Z or an offset becomes UTC, and text without a zone is local time.
 * Malformed text gives an empty optional from parseIso8601() but an exception from fromJson(),
 * where null stands for no value.
 */
#include "domain/helpers/json_date_time.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

// 2023-11-14T22:13:20Z
constexpr qint64 kInstantMillis = 1'700'000'000'000;

// Builds the expected value in the zone of the machine, as the parser does, so the cases do not
// depend on which zone that is.
QDateTime local(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// QDate has no year 0: year -1 is 1 BC, which ISO 8601 writes as 0000. The text is therefore one
// year off for negative years, and utc(-2, ...) corresponds to "-0001".
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

TEST(JsonDateTimeFormat, WritesMillisecondsAndMarksOnlyUtcValues) {
    struct Case {
        const char* label;
        QDateTime value;
        const char* expected;
    };
    // The offset case reads 00:13:20 on the 15th at two hours ahead, which is 22:13:20 on the 14th
    // in UTC. Years below 1000 are padded to four digits, and a year above 9999 gets a sign and
    // six digits, so 12345 becomes "+012345".
    const Case cases[] = {
        {"local", local(2023, 11, 14, 22, 13, 20), "2023-11-14T22:13:20.000"},
        {"local with ms", local(2024, 2, 29, 7, 5, 9, 42), "2024-02-29T07:05:09.042"},
        {"utc", QDateTime::fromMSecsSinceEpoch(kInstantMillis, Qt::UTC),
         "2023-11-14T22:13:20.000Z"},
        {"utc with ms", QDateTime::fromMSecsSinceEpoch(kInstantMillis + 7, Qt::UTC),
         "2023-11-14T22:13:20.007Z"},
        {"fixed offset becomes utc",
         QDateTime(QDate(2023, 11, 15), QTime(0, 13, 20), Qt::OffsetFromUTC, 2 * 3600),
         "2023-11-14T22:13:20.000Z"},
        {"epoch", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), "1970-01-01T00:00:00.000Z"},
        {"short year padded", utc(5, 1, 2, 3, 4, 5, 6), "0005-01-02T03:04:05.006Z"},
        {"year 9999", utc(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
        {"year 1 BC is year 0", utc(-1, 1, 1, 0, 0, 0), "0000-01-01T00:00:00.000Z"},
        {"year 2 BC is year -1", utc(-2, 1, 1, 0, 0, 0), "-0001-01-01T00:00:00.000Z"},
        {"five-digit year", utc(12345, 6, 7, 8, 9, 10), "+012345-06-07T08:09:10.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonDateTime::toIso8601String(c.value), c.expected) << c.label;
    }
}

TEST(JsonDateTimeFormat, InvalidValueIsEmptyTextAndJsonNull) {
    EXPECT_EQ(JsonDateTime::toIso8601String(QDateTime()), "");
    EXPECT_TRUE(JsonDateTime::toJson(QDateTime()).is_null());
    // An empty optional and an invalid date both end up as null, so a reader cannot tell them
    // apart.
    EXPECT_TRUE(JsonDateTime::toJson(std::optional<QDateTime>()).is_null());
    EXPECT_EQ(JsonDateTime::toJson(std::optional(local(2023, 11, 14, 22, 13, 20))),
              Json("2023-11-14T22:13:20.000"));
}

TEST(JsonDateTimeParse, ZoneDecidesBetweenUtcAndLocal) {
    struct Case {
        const char* text;
        QDateTime expected;
        Qt::TimeSpec spec;
    };
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(kInstantMillis, Qt::UTC);
    // Offsets are subtracted to reach UTC: 19:13:20-03:00 gives 22:13:20, and so does 22:43:20
    // +00:30. Fractions are cut to milliseconds, so .123456789 counts as 123 ms, while ",5" is
    // half a second, 500 ms. Minutes and seconds may be left out and count as zero.
    const Case cases[] = {
        {"2023-11-14T22:13:20.000Z", instant, Qt::UTC},
        {"2023-11-14T22:13:20.000z", instant, Qt::UTC},
        {"2023-11-14 22:13:20Z", instant, Qt::UTC},
        {"2023-11-14T22:13:20.000 Z", instant, Qt::UTC},
        {"2023-11-14T19:13:20.000-03:00", instant, Qt::UTC},
        {"2023-11-15T00:13:20+0200", instant, Qt::UTC},
        {"2023-11-15T00:13:20+02", instant, Qt::UTC},
        {"2023-11-14T22:43:20 +00:30", instant, Qt::UTC},
        {"20231114T221320Z", instant, Qt::UTC},
        {"+002023-11-14T22:13:20Z", instant, Qt::UTC},
        {"2023-11-14T22:13:20.123456789Z", instant.addMSecs(123), Qt::UTC},
        {"2023-11-14T22:13:20,5Z", instant.addMSecs(500), Qt::UTC},
        {"2023-11-14T22Z", utc(2023, 11, 14, 22, 0, 0), Qt::UTC},
        {"2023-11-14T22:13Z", utc(2023, 11, 14, 22, 13, 0), Qt::UTC},
        {"0000-01-01T00:00:00.000Z", utc(-1, 1, 1, 0, 0, 0), Qt::UTC},
        {"2023-11-14T22:13:20.000", local(2023, 11, 14, 22, 13, 20), Qt::LocalTime},
        {"2023-11-14T22:13:20.042", local(2023, 11, 14, 22, 13, 20, 42), Qt::LocalTime},
        {"2023-11-14", local(2023, 11, 14, 0, 0, 0), Qt::LocalTime},
        {"2024-02-29T07:05", local(2024, 2, 29, 7, 5, 0), Qt::LocalTime},
    };
    for (const auto& c : cases) {
        auto parsed = JsonDateTime::parseIso8601(c.text);
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text;
        // Equal instants say nothing about the kind of time, so that is checked separately.
        EXPECT_EQ(parsed->timeSpec(), c.spec) << c.text;
    }
}

TEST(JsonDateTimeParse, RejectsMalformedText) {
    // The calendar is checked as well as the shape: 29 February is refused in 2023 although the
    // parser takes it in 2024. Hour 24 and second 60 are refused too, not carried over. Blanks at
    // either end are errors, even though one before the zone is accepted.
    const char* cases[] = {
        "",
        "not a date",
        "2023",
        "2023-11",
        "2023/11/14",
        "2023-11-14T",
        "2023-11-14T2",
        "2023-11-14T22:1",
        "2023-11-14T22:13:20.",
        "2023-11-14T22:13:20.Z",
        "2023-11-14T22:13:20Z ",
        " 2023-11-14T22:13:20Z",
        "2023-11-14T22:13:20+",
        "2023-11-14T22:13:20+1",
        "2023-11-14T22:13:20+24:00",
        "2023-11-14T22:13:20+02:60",
        "2023-11-14T22:13:20UTC",
        "2023-13-01T00:00:00",
        "2023-00-01T00:00:00",
        "2023-04-31T00:00:00",
        "2023-02-29T00:00:00",
        "2023-11-14T24:00:00",
        "2023-11-14T22:60:00",
        "2023-11-14T22:13:60",
        "1234567-01-01T00:00:00",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(JsonDateTime::parseIso8601(text).has_value()) << '"' << text << '"';
    }
}

TEST(JsonDateTimeParse, LocalTimeSkippedByDaylightSavingLandsAfterTheGap) {
    // Sao Paulo skipped 00:00-01:00 on 2018-11-04; the test runner's zone is set to it.
    const QDateTime skipped(QDate(2018, 11, 4), QTime(0, 30), Qt::LocalTime);
    // An invalid value is the sign that this time falls in a gap; a valid one leaves nothing to
    // test in this zone.
    if (skipped.isValid()) {
        GTEST_SKIP() << "the local zone has no gap at that moment";
    }
    auto parsed = JsonDateTime::parseIso8601("2018-11-04T00:30:00.000");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->isValid());
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(parsed->date(), QDate(2018, 11, 4));
    // The skipped hour is added: 00:30 does not exist that day, so it becomes 01:30.
    EXPECT_EQ(parsed->time(), QTime(1, 30));
}

TEST(JsonDateTimeParse, ReadsBackWhatItWrites) {
    const QDateTime values[] = {
        local(2023, 11, 14, 22, 13, 20, 999),
        local(1999, 12, 31, 23, 59, 59),
        QDateTime::fromMSecsSinceEpoch(kInstantMillis + 1, Qt::UTC),
        utc(5, 1, 2, 3, 4, 5, 6),
        utc(-2, 1, 1, 0, 0, 0),
        utc(12345, 6, 7, 8, 9, 10),
    };
    for (const auto& value : values) {
        const std::string text = JsonDateTime::toIso8601String(value);
        auto parsed = JsonDateTime::parseIso8601(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // Years before 1 must survive both shifts: -2 goes out as "-0001" and has to come back as
        // -2.
        EXPECT_EQ(*parsed, value) << text;
        EXPECT_EQ(parsed->timeSpec(), value.timeSpec()) << text;
    }
}

TEST(JsonDateTimeJson, NullIsAbsentAndBadValuesFail) {
    EXPECT_FALSE(JsonDateTime::fromJson(Json(nullptr)).has_value());
    EXPECT_EQ(JsonDateTime::fromJson(Json("2023-11-14T22:13:20.000Z"))->toMSecsSinceEpoch(),
              kInstantMillis);
    // This number equals kInstantMillis, yet it is refused: epoch milliseconds are not an accepted
    // form. A wrong JSON type raises ArgumentError, and a text that is no date raises FormatError.
    EXPECT_THROW(JsonDateTime::fromJson(Json(1700000000000)), ArgumentError);
    EXPECT_THROW(JsonDateTime::fromJson(Json::object()), ArgumentError);
    EXPECT_THROW(JsonDateTime::fromJson(Json("14/11/2023")), FormatError);

    const Json object = {{"at", "2023-11-14T22:13:20.000Z"}, {"none", nullptr}};
    EXPECT_TRUE(JsonDateTime::fromJsonKey(object, "at").has_value());
    EXPECT_FALSE(JsonDateTime::fromJsonKey(object, "none").has_value());
    EXPECT_FALSE(JsonDateTime::fromJsonKey(object, "missing").has_value());
}

}  // namespace
}  // namespace zelmor
