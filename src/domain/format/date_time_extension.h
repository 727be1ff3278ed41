#pragma once

#include <optional>
#include <string>

#include <QDateTime>

namespace zelmor::DateTimeExtension {

// Dates and times are shown as the wall-clock fields they carry: a UTC value read from a test
// log shows its UTC fields, a local value its local fields, whatever the machine's zone.
std::string getDate(const std::optional<QDateTime>& value);            // skeleton "yMd"
std::string getDateTime(const std::optional<QDateTime>& value);        // getTime " - " getDate
std::string getDateTimeShort(const std::optional<QDateTime>& value);   // getTimeShort " - " getDate
std::string getDateIdentifier(const std::optional<QDateTime>& value);  // ddMMyyHHmmss
std::string getTime(const QDateTime& value);                           // skeleton "Hms"
std::string getTimeShort(const QDateTime& value);                      // skeleton "Hm"

}  // namespace zelmor::DateTimeExtension
