#pragma once

#include <optional>
#include <string>

#include <QDate>

#include "domain/models/device_model.h"
#include "domain/models/test_model.h"

namespace zelmor {

// Whether an instrument's calibration certificate is in force: for a test, on the day it was
// recorded (the verdicts' calibration rule); for a connected instrument, today, with a warning
// a month ahead so that the next calibration is booked before the certificate runs out.
namespace CalibrationValidity {

// Days before the expiry from which an instrument is flagged.
inline constexpr qint64 kWarningDays = 30;

// The certificate was in force on the test's day (it is valid through its expiry day); none
// when the log holds no expiry date.
std::optional<bool> validOnTestDay(const TestModel& test);

struct Notice {
    enum class State { expiring, expired };
    State state = State::expiring;
    qint64 days = 0;  // until the expiry (expiring), since it (expired)
    QDate expiry;

    // "Certificado de calibração vence em 12 dias" / "... vence hoje" /
    // "Certificado de calibração vencido desde 14/11/2024".
    std::string text() const;
    // The short form for an instrument's card: "Calibração vence em 12 dias",
    // "Calibração vencida".
    std::string badgeText() const;
};

// The notice an instrument calls for on `today`: none while its certificate runs for more than
// kWarningDays, and when it has not told its expiry date.
std::optional<Notice> noticeFor(const DeviceModel& device, const QDate& today);

}  // namespace CalibrationValidity

}  // namespace zelmor
