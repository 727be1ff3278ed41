#include "domain/helpers/date_time_helper.h"

#include <limits>

namespace zelmor::DateTimeHelper {

namespace {
constexpr std::int64_t kSecondsLimit = 99'999'999'999;
constexpr std::int64_t kMaxMillis = 21'459'168'000'000;  // 2650-01-06T00:00:00Z
}  // namespace

std::int64_t assertTimestamp(std::int64_t raw) {
    if (raw == 0) {
        return 0;
    }
    // The absolute value of the most negative 64-bit number does not exist; it is far beyond the
    // cap anyway, so treat it as the largest positive one.
    std::uint64_t v = raw < 0 ? (raw == std::numeric_limits<std::int64_t>::min()
                                     ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                     : static_cast<std::uint64_t>(-raw))
                              : static_cast<std::uint64_t>(raw);
    if (v < static_cast<std::uint64_t>(kSecondsLimit)) {
        v *= 1000;
    }
    if (v < static_cast<std::uint64_t>(kMaxMillis)) {
        return static_cast<std::int64_t>(v);
    }
    // Keep the first fourteen digits and cap what is still too large. This only keeps absurd
    // values inside the calendar: a clock that wrote micro- or nanoseconds is not recovered (a
    // 2023 date in either unit reads as one in 2508).
    std::string digits = std::to_string(v).substr(0, 14);
    std::int64_t leading = std::stoll(digits);
    return leading < kMaxMillis ? leading : kMaxMillis;
}

QDateTime getDateTimeFromTimestamp(std::int64_t raw) {
    return QDateTime::fromMSecsSinceEpoch(assertTimestamp(raw), Qt::UTC);
}

std::string padZero(std::int64_t value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), '0');
    }
    return text;
}

std::string getStringHourFromInt(std::int64_t seconds) {
    return padZero(seconds / 3600) + ":" + padZero((seconds % 3600) / 60) + ":" +
           padZero(seconds % 60);
}

QDateTime now() {
    thread_local qint64 convertedMs = -1;
    thread_local QDateTime converted;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms != convertedMs) {
        converted = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
        convertedMs = ms;
    }
    return converted;
}

}  // namespace zelmor::DateTimeHelper
