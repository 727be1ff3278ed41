/*
 * Pins down how raw epoch numbers become millisecond timestamps and UTC date-times, how durations
 * and small numbers are padded into text, and what the record clock and id generator return. The
 * timestamp tests build on each other: the normalised number is checked first, then the date-time
 * made from it. The clock has no fixed answer, so it is bracketed between two readings of the
 * system clock.
 */
#include "domain/helpers/date_time_helper.h"

#include <limits>

#include <gtest/gtest.h>
#include <QThread>
#include <QUuid>

#include "domain/helpers/random_helper.h"

namespace zelmor {
namespace {

// Upper limit of a normalised timestamp, in milliseconds. It has fourteen digits, which matters
// for the longer inputs in the table below.
constexpr std::int64_t kCap = 21'459'168'000'000;  // 2650-01-06T00:00:00Z

TEST(AssertTimestamp, NormalisesSecondsAndMillisecondsAndCaps) {
    struct Case {
        const char* label;
        std::int64_t raw;
        std::int64_t expected;
    };
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // The sign is dropped, values below 99'999'999'999 are scaled from seconds by 1000, longer
    // numbers are cut to their first fourteen digits, and the result is limited to kCap. So
    // 99'999'999'998 becomes 99'999'999'998'000 and is capped, while the next number up is kept as
    // it is. The smallest value needs care, since its magnitude does not fit into 64 signed bits.
    const Case cases[] = {
        {"zero", 0, 0},
        {"seconds", 1'700'000'000, 1'700'000'000'000},
        {"milliseconds", 1'700'000'000'000, 1'700'000'000'000},
        {"negative counts by magnitude", -1'700'000'000, 1'700'000'000'000},
        {"negative milliseconds", -1'700'000'000'000, 1'700'000'000'000},
        {"one second", 1, 1'000},
        {"largest seconds value, scaled past the cap", 99'999'999'998, kCap},
        {"smallest milliseconds value", 99'999'999'999, 99'999'999'999},
        {"just below the cap", kCap - 1, kCap - 1},
        {"the cap itself", kCap, kCap},
        {"fifteen digits read from the first fourteen", 214'591'670'000'000, 21'459'167'000'000},
        {"microseconds", 1'700'000'000'000'000, 17'000'000'000'000},
        {"fourteen digits above the cap", 30'000'000'000'000, kCap},
        {"largest value", kMax, kCap},
        {"smallest value", kMin, kCap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeHelper::assertTimestamp(c.raw), c.expected) << c.label;
    }
}

TEST(GetDateTimeFromTimestamp, IsUtcWithoutZoneShift) {
    struct Case {
        std::int64_t raw;
        const char* expected;
    };
    // The same moment given in seconds, in milliseconds and as a negative number must yield one
    // text. The smallest input lands on the cap.
    const Case cases[] = {
        {1'700'000'000, "2023-11-14T22:13:20Z"},
        {1'700'000'000'000, "2023-11-14T22:13:20Z"},
        {-1'700'000'000, "2023-11-14T22:13:20Z"},
        {0, "1970-01-01T00:00:00Z"},
        {std::numeric_limits<std::int64_t>::min(), "2650-01-06T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const QDateTime value = DateTimeHelper::getDateTimeFromTimestamp(c.raw);
        EXPECT_EQ(value.timeSpec(), Qt::UTC) << c.raw;
        EXPECT_EQ(value.toString(Qt::ISODate).toStdString(), c.expected) << c.raw;
    }
}

TEST(GetStringHourFromInt, HoursMinutesSecondsPaddedToTwoDigits) {
    // Hours are not wrapped into days: 363599 is 100 * 3600 + 59 * 60 + 59 and gives "100:59:59".
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},    {60, "00:01:00"},      {3725, "01:02:05"},
        {86399, "23:59:59"}, {86400, "24:00:00"}, {360000, "100:00:00"}, {363599, "100:59:59"},
    };
    for (auto [seconds, expected] : cases) {
        EXPECT_EQ(DateTimeHelper::getStringHourFromInt(seconds), expected) << seconds;
    }
}

TEST(PadZero, PadsToAtLeastTwoCharacters) {
    // The width counts characters, so the minus sign of -5 already fills the second place and no
    // zero is added.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {10, "10"}, {123, "123"}, {-5, "-5"},
    };
    for (auto [value, expected] : cases) {
        EXPECT_EQ(DateTimeHelper::padZero(value), expected) << value;
    }
}

// Records stamp themselves with it: the local time of the moment, as Qt gives it, whether or
// not the millisecond was converted before; and ids of the text form Qt writes.
TEST(Now, IsTheLocalTimeOfTheMomentAndIdsAreFreshUuids) {
    for (int i = 0; i < 3; ++i) {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QDateTime now = DateTimeHelper::now();
        const QDateTime again = DateTimeHelper::now();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
        EXPECT_GE(now.toMSecsSinceEpoch(), before);
        EXPECT_LE(again.toMSecsSinceEpoch(), after);
        EXPECT_LE(now, again);
        // Rebuilding the value from its milliseconds must give an equal one.
        EXPECT_EQ(now, QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::LocalTime));
        // Moves the clock on, so the next round starts in another millisecond, whereas the two
        // calls within a round may share one.
        QThread::msleep(2);
    }
    const std::string id = RandomHelper::generateUuid();
    // Parsing and rewriting must not change the text, which fixes lower-case letters, hyphens and
    // no braces.
    EXPECT_EQ(id, QUuid(QString::fromStdString(id)).toString(QUuid::WithoutBraces).toStdString());
    EXPECT_EQ(QUuid(QString::fromStdString(id)).version(), QUuid::Random);
    EXPECT_NE(id, RandomHelper::generateUuid());
}

}  // namespace
}  // namespace zelmor
