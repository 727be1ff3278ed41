#include "domain/helpers/json_date_time.h"

#include <cstdint>
#include <cstdlib>

namespace zelmor::JsonDateTime {

namespace {

// Qt counts years without a year 0 (the year before 1 is -1); ISO-8601 text counts 1 BC as 0.
int isoYearFromQt(int year) {
    return year < 0 ? year + 1 : year;
}
int qtYearFromIso(std::int64_t year) {
    return static_cast<int>(year <= 0 ? year - 1 : year);
}

void appendPadded(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

void appendYear(std::string& out, int qtYear) {
    const std::int64_t year = isoYearFromQt(qtYear);
    const std::int64_t magnitude = std::llabs(year);
    if (magnitude <= 9999) {
        if (year < 0) {
            out += '-';
        }
        appendPadded(out, magnitude, 4);
        return;
    }
    out += year < 0 ? '-' : '+';
    appendPadded(out, magnitude, 6);
}

// A hand-written reader for the grammar described in the header. Fields have fixed widths
// except the year (4 to 6 digits) and the fraction, so only the year needs a second look when
// the date is written without separators.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    std::size_t position() const { return _pos; }
    void rewind(std::size_t pos) { _pos = pos; }
    bool atEnd() const { return _pos == _text.size(); }

    bool accept(char c) {
        if (!atEnd() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    bool acceptAnyOf(std::string_view chars) {
        if (!atEnd() && chars.find(_text[_pos]) != std::string_view::npos) {
            ++_pos;
            return true;
        }
        return false;
    }

    // Exactly `count` digits, or nothing consumed.
    std::optional<std::int64_t> digits(std::size_t count) {
        if (_text.size() - _pos < count) {
            return std::nullopt;
        }
        std::int64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = _text[_pos + i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        _pos += count;
        return value;
    }

    bool nextIsDigit() const { return !atEnd() && _text[_pos] >= '0' && _text[_pos] <= '9'; }

    // Milliseconds of a fraction of at least one digit; digits past the third are dropped.
    std::optional<int> fractionMillis() {
        if (!nextIsDigit()) {
            return std::nullopt;
        }
        int millis = 0;
        int taken = 0;
        while (nextIsDigit()) {
            if (taken < 3) {
                millis = millis * 10 + (_text[_pos] - '0');
                ++taken;
            }
            ++_pos;
        }
        for (; taken < 3; ++taken) {
            millis *= 10;
        }
        return millis;
    }

private:
    std::string_view _text;
    std::size_t _pos = 0;
};

struct Parts {
    std::int64_t year = 0;
    std::int64_t month = 1;
    std::int64_t day = 1;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    int millis = 0;
    bool hasZone = false;
    int offsetSeconds = 0;  // east of UTC is positive
};

bool readZone(Reader& in, Parts& parts) {
    const std::size_t start = in.position();
    in.accept(' ');
    if (in.acceptAnyOf("zZ")) {
        parts.hasZone = true;
        return true;
    }
    int sign = 0;
    if (in.accept('+')) {
        sign = 1;
    } else if (in.accept('-')) {
        sign = -1;
    } else {
        in.rewind(start);
        return true;  // no zone at all
    }
    auto hours = in.digits(2);
    if (!hours || *hours > 23) {
        return false;
    }
    std::int64_t minutes = 0;
    const std::size_t beforeMinutes = in.position();
    in.accept(':');
    if (auto m = in.digits(2)) {
        minutes = *m;
    } else {
        in.rewind(beforeMinutes);
    }
    if (minutes > 59) {
        return false;
    }
    parts.hasZone = true;
    parts.offsetSeconds = sign * static_cast<int>(*hours * 3600 + minutes * 60);
    return true;
}

// Everything after the year: month, day and the optional time with its zone.
bool readAfterYear(Reader& in, Parts& parts) {
    in.accept('-');
    auto month = in.digits(2);
    if (!month) {
        return false;
    }
    in.accept('-');
    auto day = in.digits(2);
    if (!day) {
        return false;
    }
    parts.month = *month;
    parts.day = *day;
    if (in.atEnd()) {
        return true;
    }
    if (!in.acceptAnyOf("T ")) {
        return false;
    }
    auto hour = in.digits(2);
    if (!hour) {
        return false;
    }
    parts.hour = *hour;
    std::size_t mark = in.position();
    in.accept(':');
    if (auto minute = in.digits(2)) {
        parts.minute = *minute;
        mark = in.position();
        in.accept(':');
        if (auto second = in.digits(2)) {
            parts.second = *second;
            mark = in.position();
            if (in.acceptAnyOf(".,")) {
                auto millis = in.fractionMillis();
                if (!millis) {
                    return false;
                }
                parts.millis = *millis;
            }
        } else {
            in.rewind(mark);
        }
    } else {
        in.rewind(mark);
    }
    if (!readZone(in, parts)) {
        return false;
    }
    return in.atEnd();
}

std::optional<Parts> readParts(std::string_view text) {
    Reader in(text);
    int sign = 1;
    if (in.accept('-')) {
        sign = -1;
    } else {
        in.accept('+');
    }
    const std::size_t yearStart = in.position();
    // Without separators "20231114" could be read with a longer year; like a regular
    // expression with a greedy year, try the longest year first and fall back.
    for (std::size_t width = 6; width >= 4; --width) {
        in.rewind(yearStart);
        auto year = in.digits(width);
        if (!year) {
            continue;
        }
        Parts parts;
        parts.year = sign * *year;
        if (readAfterYear(in, parts)) {
            return parts;
        }
    }
    return std::nullopt;
}

// A local wall-clock time that the clock skipped (the hour lost when daylight saving time
// starts) does not exist; read it, as a clock on the wall would, with the offset that was in
// force before the jump, which lands after the gap.
QDateTime localAcrossGap(const QDate& date, const QTime& time) {
    const QDateTime asUtc(date, time, Qt::UTC);
    const qint64 wallMillis = asUtc.toMSecsSinceEpoch();
    const int offsetBefore =
        QDateTime::fromMSecsSinceEpoch(wallMillis - 24LL * 3600 * 1000, Qt::LocalTime)
            .offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(wallMillis - offsetBefore * 1000LL, Qt::LocalTime);
}

}  // namespace

std::string toIso8601String(const QDateTime& value) {
    std::string out;
    out.reserve(24);
    appendIso8601(out, value);
    return out;
}

void appendIso8601(std::string& out, const QDateTime& value) {
    if (!value.isValid()) {
        return;
    }
    const bool local = value.timeSpec() == Qt::LocalTime;
    const QDateTime shown = local || value.timeSpec() == Qt::UTC ? value : value.toUTC();
    const QDate date = shown.date();
    const QTime time = shown.time();

    appendYear(out, date.year());
    out += '-';
    appendPadded(out, date.month(), 2);
    out += '-';
    appendPadded(out, date.day(), 2);
    out += 'T';
    appendPadded(out, time.hour(), 2);
    out += ':';
    appendPadded(out, time.minute(), 2);
    out += ':';
    appendPadded(out, time.second(), 2);
    out += '.';
    appendPadded(out, time.msec(), 3);
    if (!local) {
        out += 'Z';
    }
}

std::optional<QDateTime> parseIso8601(std::string_view text) {
    auto parts = readParts(text);
    if (!parts) {
        return std::nullopt;
    }
    // QDate and QTime reject out-of-range fields on their own (month 13, 31 April, 24:00).
    const QDate date(qtYearFromIso(parts->year), static_cast<int>(parts->month),
                     static_cast<int>(parts->day));
    const QTime time(static_cast<int>(parts->hour), static_cast<int>(parts->minute),
                     static_cast<int>(parts->second), parts->millis);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (parts->hasZone) {
        return QDateTime(date, time, Qt::UTC).addSecs(-parts->offsetSeconds);
    }
    QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) {
        local = localAcrossGap(date, time);
    }
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local;
}

Json toJson(const std::optional<QDateTime>& value) {
    if (!value) {
        return nullptr;
    }
    return toJson(*value);
}

Json toJson(const QDateTime& value) {
    if (!value.isValid()) {
        return nullptr;
    }
    return toIso8601String(value);
}

std::optional<QDateTime> fromJson(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw ArgumentError("A date-time must be ISO-8601 text, not " + value.dump());
    }
    const auto& text = value.get_ref<const std::string&>();
    auto parsed = parseIso8601(text);
    if (!parsed) {
        throw FormatError("Invalid date format: \"" + text + "\"");
    }
    return parsed;
}

std::optional<QDateTime> fromJsonKey(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    return fromJson(*it);
}

}  // namespace zelmor::JsonDateTime
