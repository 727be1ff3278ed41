#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "ui/kit/form_control.h"

namespace zelmor {

struct ValidatorHelper {
    // The message of the control's first error in the order required, email, invalidDate,
    // minLength, maxLength, customError; empty when it has none of these.
    static QString getErrorMessageFromControl(const FormControl& control);
};

struct TextFieldValidatorHelper {
    // An empty or blank value passes; otherwise the value must read as a date (in the order the
    // application language writes dates) within the bounds given.
    static Validator dateValidator(std::optional<QDate> minDate = std::nullopt,
                                   std::optional<QDate> maxDate = std::nullopt);
};

struct ParseHelper {
    // "-" read as "/", surrounding blanks dropped, then strictly "MM/dd/yyyy" when the
    // application language is English and "dd/MM/yyyy" otherwise. None when it does not read.
    static std::optional<QDate> parseDateTimeFromString(const QString& text);
};

namespace RegexConstants {
// Characters a digits-only field accepts.
inline constexpr char kNumberOnly[] = "[0-9]";
}  // namespace RegexConstants

// Masks for CustomReactiveTextFormField::setMask: '#' takes a digit, anything else is written
// by the mask itself.
namespace InputMasks {
inline constexpr char kPostalCode[] = "#####-###";
inline constexpr char kDate[] = "##/##/####";

// `text`'s digits laid into `mask`; the mask's own characters appear only where a digit
// follows them, and digits beyond the mask are dropped.
QString apply(const QString& mask, const QString& text);
}  // namespace InputMasks

}  // namespace zelmor
