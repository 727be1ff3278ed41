/*
 * Turns a calibration expiry into a yes or no for a test's day, or into a notice with Portuguese
 * texts for an instrument. The test's answer comes straight from the verdicts' own rule, so the
 * two cannot disagree. For an instrument, noticeFor settles state, day count and date, and the
 * text methods only word them.
 */
#include "core/judgement/calibration_validity.h"

#include "core/judgement/test_judgement.h"
#include "domain/format/date_time_extension.h"

namespace zelmor::CalibrationValidity {

std::optional<bool> validOnTestDay(const TestModel& test) {
    return Judgement::calibrationInForce(test);
}

std::string Notice::text() const {
    if (state == State::expired) {
        return "Certificado de calibração vencido desde " +
               DateTimeExtension::getDate(QDateTime(expiry, QTime(0, 0)));
    }
    // Zero days occurs only in an expiring notice from noticeFor, because the expiry day itself
    // still counts as in force.
    if (days == 0)
        return "Certificado de calibração vence hoje";
    return "Certificado de calibração vence em " + std::to_string(days) +
           (days == 1 ? " dia" : " dias");
}

std::string Notice::badgeText() const {
    if (state == State::expired)
        return "Calibração vencida";
    if (days == 0)
        return "Calibração vence hoje";
    return "Calibração vence em " + std::to_string(days) + (days == 1 ? " dia" : " dias");
}

std::optional<Notice> noticeFor(const DeviceModel& device, const QDate& today) {
    if (!device.calibration || !device.calibration->nextCalibrationAt)
        return std::nullopt;
    const QDateTime& expiry = *device.calibration->nextCalibrationAt;
    // An instrument that never told its date reports zero, the first instant of 1970.
    if (!expiry.isValid() || expiry.toMSecsSinceEpoch() <= 0 || !today.isValid())
        return std::nullopt;
    // Dates as the user reads them, in the program's zone, like the verdicts' rule.
    const QDate last = expiry.toLocalTime().date();
    // Whole calendar days, negative once the expiry day has passed: yesterday gives -1, stored as
    // expired with 1 day; 30 still warns and 31 gives no notice.
    const qint64 left = today.daysTo(last);
    if (left < 0)
        return Notice{Notice::State::expired, -left, last};
    if (left <= kWarningDays)
        return Notice{Notice::State::expiring, left, last};
    return std::nullopt;
}

}  // namespace zelmor::CalibrationValidity
