#include "domain/format/date_time_extension.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"

// The test runner sets TZ=America/Sao_Paulo (UTC-3): any zone conversion would move these
// values by three hours and, close to midnight, to another day.

namespace zelmor {
namespace {

using Locale = FormattingLocaleId;
namespace D = DateTimeExtension;

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
QDateTime local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

struct DateCase {
    Locale locale;
    QDateTime value;
    const char* date;
    const char* time;
    const char* timeShort;
};

void PrintTo(const DateCase& c, std::ostream* out) {
    *out << FormattingLocale::name(c.locale) << " "
         << c.value.toString(Qt::ISODateWithMs).toStdString();
}

class DateTimeExtensionTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeExtensionTest, ShowsTheValuesOwnWallClockInTheLocalePattern) {
    const DateCase& c = GetParam();
    FormattingLocale::Scope scope(c.locale);
    EXPECT_EQ(D::getDate(c.value), c.date);
    EXPECT_EQ(D::getTime(c.value), c.time);
    EXPECT_EQ(D::getTimeShort(c.value), c.timeShort);
    EXPECT_EQ(D::getDateTime(c.value), std::string(c.time) + " - " + c.date);
    EXPECT_EQ(D::getDateTimeShort(c.value), std::string(c.timeShort) + " - " + c.date);
}

// The CLDR patterns of "yMd", "Hms" and "Hm": pt_BR dd/MM/y HH:mm:ss, en_US M/d/y HH:mm:ss,
// es_ES d/M/y H:mm:ss.
INSTANTIATE_TEST_SUITE_P(
    Locales, DateTimeExtensionTest,
    ::testing::Values(
        DateCase{Locale::ptBR, utc(2024, 3, 5, 8, 5, 9), "05/03/2024", "08:05:09", "08:05"},
        DateCase{Locale::enUS, utc(2024, 3, 5, 8, 5, 9), "3/5/2024", "08:05:09", "08:05"},
        DateCase{Locale::esES, utc(2024, 3, 5, 8, 5, 9), "5/3/2024", "8:05:09", "8:05"},
        DateCase{Locale::ptBR, utc(2026, 12, 14, 23, 59, 59), "14/12/2026", "23:59:59", "23:59"},
        DateCase{Locale::esES, utc(2026, 12, 14, 0, 0, 0), "14/12/2026", "0:00:00", "0:00"}));

// A log's UTC value shows its UTC fields, a local value its local fields, an offset value the
// fields of its offset: never the machine's idea of the same instant.
INSTANTIATE_TEST_SUITE_P(
    OwnZones, DateTimeExtensionTest,
    ::testing::Values(
        DateCase{Locale::ptBR, utc(2024, 3, 5, 1, 30, 0), "05/03/2024", "01:30:00", "01:30"},
        DateCase{Locale::ptBR, local(2024, 3, 5, 1, 30, 0), "05/03/2024", "01:30:00", "01:30"},
        DateCase{Locale::ptBR, local(2024, 12, 31, 22, 15, 0), "31/12/2024", "22:15:00", "22:15"},
        DateCase{Locale::enUS, QDateTime(QDate(2024, 3, 5), QTime(23, 0), Qt::OffsetFromUTC, 3600),
                 "3/5/2024", "23:00:00", "23:00"},
        // Seconds are cut, never rounded.
        DateCase{Locale::enUS, utc(2024, 3, 5, 8, 5, 9, 999), "3/5/2024", "08:05:09", "08:05"},
        // A proleptic Gregorian date keeps its fields before the Julian cut-over of 1582.
        DateCase{Locale::enUS, utc(1000, 1, 1, 12, 0, 0), "1/1/1000", "12:00:00", "12:00"}));

TEST(DateTimeExtensionZoneTest, LocalCopyOfAUtcValueShowsLocalFields) {
    FormattingLocale::Scope scope(Locale::ptBR);
    const QDateTime instant = utc(2024, 3, 5, 1, 30, 0);
    EXPECT_EQ(D::getDateTime(instant), "01:30:00 - 05/03/2024");
    EXPECT_EQ(D::getDateTime(instant.toLocalTime()), "22:30:00 - 04/03/2024");
}

struct IdentifierCase {
    QDateTime value;
    const char* expected;
};

TEST(DateTimeExtensionIdentifierTest, WritesTwelveDigitsOfTheOwnFields) {
    const IdentifierCase cases[]{
        {utc(2026, 12, 14, 8, 5, 9), "141226080509"},
        {local(2026, 12, 14, 8, 5, 9), "141226080509"},
        {utc(2024, 1, 2, 0, 0, 0), "020124000000"},
        {utc(2009, 7, 31, 23, 59, 59, 999), "310709235959"},
    };
    for (const IdentifierCase& c : cases) {
        EXPECT_EQ(D::getDateIdentifier(c.value), c.expected) << c.expected;
    }
}

TEST(DateTimeExtensionIdentifierTest, DoesNotDependOnTheLocale) {
    for (Locale locale : kFormattingLocales) {
        FormattingLocale::Scope scope(locale);
        EXPECT_EQ(D::getDateIdentifier(utc(2024, 3, 5, 8, 5, 9)), "050324080509");
    }
}

TEST(DateTimeExtensionAbsentTest, AbsentAndInvalidValuesGiveEmptyTexts) {
    for (const std::optional<QDateTime>& value :
         {std::optional<QDateTime>(), std::optional<QDateTime>(QDateTime())}) {
        EXPECT_EQ(D::getDate(value), "");
        EXPECT_EQ(D::getDateTime(value), "");
        EXPECT_EQ(D::getDateTimeShort(value), "");
        EXPECT_EQ(D::getDateIdentifier(value), "");
    }
    EXPECT_EQ(D::getTime(QDateTime()), "");
    EXPECT_EQ(D::getTimeShort(QDateTime()), "");
}

// Each thread keeps its own ICU formatters and its own locale override.
TEST(DateTimeExtensionThreadTest, ThreadsFormatInTheirOwnLocaleAtTheSameTime) {
    const QDateTime value = utc(2024, 3, 5, 8, 5, 9);
    auto run = [&value](Locale locale, std::string expected, bool* ok) {
        FormattingLocale::Scope scope(locale);
        *ok = true;
        for (int i = 0; i < 2000; ++i) {
            *ok = *ok && D::getDateTime(value) == expected;
        }
    };
    bool ptOk = false;
    bool esOk = false;
    std::thread pt(run, Locale::ptBR, "08:05:09 - 05/03/2024", &ptOk);
    std::thread es(run, Locale::esES, "8:05:09 - 5/3/2024", &esOk);
    pt.join();
    es.join();
    EXPECT_TRUE(ptOk);
    EXPECT_TRUE(esOk);
}

}  // namespace
}  // namespace zelmor
