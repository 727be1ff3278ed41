#pragma once

#include <cstdint>
#include <string>

#include <QDateTime>

namespace zelmor::DateTimeHelper {

// Instruments write seconds or milliseconds since 1970 of their wall clock; this normalises
// both to milliseconds and caps absurd values.
std::int64_t assertTimestamp(std::int64_t raw);
// The wall-clock time of a log timestamp, as a UTC value (no zone shift is ever applied).
QDateTime getDateTimeFromTimestamp(std::int64_t raw);
// Seconds as H:MM:SS with every part at least two digits: 3725 → "01:02:05".
std::string getStringHourFromInt(std::int64_t seconds);
std::string padZero(std::int64_t value);
// QDateTime::currentDateTime(), converted to local time once per millisecond on each thread:
// every record made stamps itself with it, and the conversion costs more than reading a small
// log's samples.
QDateTime now();

}  // namespace zelmor::DateTimeHelper
