#include "domain/format/date_time_extension.h"

#include <array>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "domain/format/formatting_locale.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor::DateTimeExtension {

namespace {

enum Skeleton : std::size_t { kDate, kTime, kTimeShort, kSkeletonCount };
constexpr std::array<const char*, kSkeletonCount> kSkeletons{"yMd", "Hms", "Hm"};

constexpr qint64 kUnixEpochJulianDay = 2440588;  // 1970-01-01
constexpr double kMillisPerDay = 86'400'000.0;

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw StateError(std::string("ICU could not build ") + what + ": " + u_errorName(status));
    }
}

icu::Locale icuLocale(FormattingLocaleId locale) {
    return icu::Locale(std::string(FormattingLocale::name(locale)).c_str());
}

using PatternTable =
    std::array<std::array<icu::UnicodeString, kSkeletonCount>, kFormattingLocales.size()>;

// The CLDR patterns of our skeletons, asked once per process: building a pattern generator
// loads a good part of the locale's data.
const PatternTable& patterns() {
    static const PatternTable table = [] {
        PatternTable result;
        for (FormattingLocaleId locale : kFormattingLocales) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
            check(status, "a date pattern generator");
            for (std::size_t skeleton = 0; skeleton < kSkeletonCount; ++skeleton) {
                result[static_cast<std::size_t>(locale)][skeleton] =
                    generator->getBestPattern(icu::UnicodeString(kSkeletons[skeleton]), status);
                check(status, "a date pattern");
            }
        }
        return result;
    }();
    return table;
}

// A formatter that writes the fields of a UDate read in GMT, on a calendar that is Gregorian
// all the way back (QDate is proleptic Gregorian; ICU would switch to Julian before 1582).
std::unique_ptr<icu::SimpleDateFormat> makeFormat(FormattingLocaleId locale, Skeleton skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale(locale);
    auto format = std::make_unique<icu::SimpleDateFormat>(
        patterns()[static_cast<std::size_t>(locale)][skeleton], where, status);
    check(status, "a date format");
    auto calendar =
        std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), where, status);
    check(status, "a calendar");
    calendar->setGregorianChange(U_DATE_MIN, status);
    check(status, "a proleptic calendar");
    format->adoptCalendar(calendar.release());
    return format;
}

// ICU date formatters change their calendar while formatting, so no two threads may share one.
icu::SimpleDateFormat& formatFor(Skeleton skeleton) {
    thread_local std::array<std::array<std::unique_ptr<icu::SimpleDateFormat>, kSkeletonCount>,
                            kFormattingLocales.size()>
        cache;
    const FormattingLocaleId locale = FormattingLocale::currentId();
    auto& slot = cache[static_cast<std::size_t>(locale)][skeleton];
    if (!slot) {
        slot = makeFormat(locale, skeleton);
    }
    return *slot;
}

// The wall-clock fields of `value` in its own zone (UTC, local or an offset), as the instant with
// the same fields in GMT. Formatting that instant in GMT gives back exactly those fields: nothing
// is shifted by this machine's zone or the value's offset.
UDate wallClockAsGmt(const QDateTime& value) {
    const qint64 days = value.date().toJulianDay() - kUnixEpochJulianDay;
    return static_cast<double>(days) * kMillisPerDay + value.time().msecsSinceStartOfDay();
}

std::string formatField(const QDateTime& value, Skeleton skeleton) {
    if (!value.isValid()) {
        return {};
    }
    icu::UnicodeString text;
    formatFor(skeleton).format(wallClockAsGmt(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

// An invalid QDateTime has no fields to show and is treated like an absent one.

std::string getDate(const std::optional<QDateTime>& value) {
    return value ? formatField(*value, kDate) : std::string();
}

std::string getDateTime(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid()) {
        return {};
    }
    return getTime(*value) + " - " + getDate(value);
}

std::string getDateTimeShort(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid()) {
        return {};
    }
    return getTimeShort(*value) + " - " + getDate(value);
}

std::string getDateIdentifier(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid()) {
        return {};
    }
    const QDate date = value->date();
    const QTime time = value->time();
    std::string out;
    out.reserve(12);
    appendTwoDigits(out, date.day());
    appendTwoDigits(out, date.month());
    // The third and fourth characters of the year's text: the last two digits of every
    // four-digit year. Other years give what of those characters exists.
    const std::string year = std::to_string(date.year());
    if (year.size() > 2) {
        out += year.substr(2, 2);
    }
    appendTwoDigits(out, time.hour());
    appendTwoDigits(out, time.minute());
    appendTwoDigits(out, time.second());
    return out;
}

std::string getTime(const QDateTime& value) {
    return formatField(value, kTime);
}

std::string getTimeShort(const QDateTime& value) {
    return formatField(value, kTimeShort);
}

}  // namespace zelmor::DateTimeExtension
