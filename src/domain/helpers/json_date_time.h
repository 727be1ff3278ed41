#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QDateTime>

#include "domain/enums/enum_table.h"

// Date-times in stored JSON. The stored files were always written in one ISO-8601 form: date,
// "T", time with milliseconds, and "Z" only for values kept in UTC. Local values carry no zone
// and are read back as local wall-clock time, so a record's dates show the same hour after a
// round trip through the history.
namespace zelmor::JsonDateTime {

// "2023-11-14T22:13:20.000" for a local value, "2023-11-14T22:13:20.000Z" for a UTC one.
// Values with a fixed offset or a named zone are written as the same instant in UTC. Years
// outside 0..9999 get a sign and six digits. An invalid value gives "".
std::string toIso8601String(const QDateTime& value);
// The same text appended to `out`: writers of thousands of dates need no string for each.
void appendIso8601(std::string& out, const QDateTime& value);

// Reads the text back: with "Z" or an offset ("+02:00", "+0200", "+02", also after one blank)
// the result is the same instant as a UTC value; without a zone it is local wall-clock time.
// Accepted besides what toIso8601String writes: a blank instead of "T", separators left out,
// the time cut after hours or minutes, any number of fraction digits after "." or ",". Digits
// beyond milliseconds are dropped. std::nullopt for anything else, including a field out of
// range (month 13, 31 April, 24:00).
std::optional<QDateTime> parseIso8601(std::string_view text);

// JSON null for an absent or invalid value, the ISO text otherwise.
Json toJson(const std::optional<QDateTime>& value);
Json toJson(const QDateTime& value);

// JSON null gives std::nullopt. A non-text value is an ArgumentError; a text that
// parseIso8601 rejects is a FormatError.
std::optional<QDateTime> fromJson(const Json& value);

// The date-time under `key` of a JSON object; a missing key reads like null.
std::optional<QDateTime> fromJsonKey(const Json& object, std::string_view key);

}  // namespace zelmor::JsonDateTime
