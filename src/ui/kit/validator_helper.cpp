/*
 * Turns a control's failed rules into one message, checks and parses typed dates, and lays digits
 * into input masks. The date rule parses through the same function that callers can use for the
 * value, so both accept the same texts. It stores its finished message as the error's detail,
 * which the message table later hands back unchanged.
 */
#include "ui/kit/validator_helper.h"

#include <array>

#include "core/i18n/translations.h"
#include "domain/enums/language_enum.h"
#include "domain/format/formatting_locale.h"

namespace zelmor {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The message of each error key the fields show, in the order they win over each other.
struct ErrorMessage {
    const char* key;
    QString (*message)(const ValidationError&);
};

// Row order is priority: a control failing both "email" and "minLength" shows the email message.
// The texts are looked up when a row's function runs, not when the table is built.
const std::array<ErrorMessage, 6> kErrorMessages{{
    {"required",
     [](const ValidationError&) { return fromUtf8(t().general.validatorFieldRequired); }},
    {"email",
     [](const ValidationError&) { return fromUtf8(t().general.validatorFillValidEmail); }},
    {"invalidDate", [](const ValidationError& error) { return error.detail.toString(); }},
    {"minLength",
     [](const ValidationError& error) {
         return QString::fromStdString(t().general.validatorFieldMinLength(error.detail.toInt()));
     }},
    {"maxLength",
     [](const ValidationError& error) {
         return QString::fromStdString(t().general.validatorFieldMaxLength(error.detail.toInt()));
     }},
    {"customError", [](const ValidationError& error) { return error.detail.toString(); }},
}};

}  // namespace

QString ValidatorHelper::getErrorMessageFromControl(const FormControl& control) {
    for (const ErrorMessage& row : kErrorMessages) {
        const auto found = control.errors().find(QString::fromLatin1(row.key));
        if (found != control.errors().end())
            return row.message(found->second);
    }
    return {};
}

Validator TextFieldValidatorHelper::dateValidator(std::optional<QDate> minDate,
                                                  std::optional<QDate> maxDate) {
    // The bounds are captured by value, since the rule outlives this call. Both are inclusive: a
    // date equal to minDate or maxDate passes.
    return [minDate, maxDate](const FormControl& control) -> std::optional<ValidationError> {
        if (control.value().trimmed().isEmpty())
            return std::nullopt;
        const auto invalid = [](const char* message) {
            return ValidationError{QStringLiteral("invalidDate"), QString::fromUtf8(message)};
        };
        // An unreadable text is reported before the bounds are looked at, so the comparisons below
        // have a real date.
        const std::optional<QDate> date = ParseHelper::parseDateTimeFromString(control.value());
        if (!date)
            return invalid("Data inválida");
        if (minDate && *date < *minDate)
            return invalid("Data antes do mínimo permitido");
        if (maxDate && *date > *maxDate)
            return invalid("Data após o máximo permitido");
        return std::nullopt;
    };
}

std::optional<QDate> ParseHelper::parseDateTimeFromString(const QString& text) {
    // The language is read at every call, so the same text can change meaning: "03/04/2024" is 4
    // March in English and 3 April otherwise.
    const bool english =
        languageFromLocaleName(FormattingLocale::current()) == LanguageEnum::english;
    const QString format = english ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
    QString normalised = text;
    normalised.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QDate date = QDate::fromString(normalised.trimmed(), format);
    // Impossible dates fail here as well as malformed ones: "31/02/2024" gives none.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace InputMasks {

QString apply(const QString& mask, const QString& text) {
    QString digits;
    for (QChar c : text) {
        // Only ASCII digits are kept, so separators already in the text fall out and masking a
        // masked text gives it back.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    QString result;
    qsizetype next = 0;
    for (QChar slot : mask) {
        // Stopping before the next slot is written keeps a trailing separator out: with
        // "#####-###", "12345" stays "12345" and "123456" becomes "12345-6".
        if (next >= digits.size())
            break;
        if (slot == QLatin1Char('#')) {
            result += digits[next++];
        } else {
            result += slot;
        }
    }
    return result;
}

}  // namespace InputMasks

}  // namespace zelmor
