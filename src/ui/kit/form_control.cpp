/*
 * Holds one text value with its rules and the errors they gave. Every change to the value or the
 * rules ends in validate(), which rebuilds the errors from nothing, so they match the current
 * value without a separate call. The factories return closures that read the control passed to
 * them and give either nothing or a keyed error, some with the limit or message attached.
 */
#include "ui/kit/form_control.h"

#include <QRegularExpression>

namespace zelmor {

FormControl::FormControl(QString value, std::vector<Validator> validators, QObject* parent)
    : QObject(parent), _value(std::move(value)), _validators(std::move(validators)) {
    validate();
}

void FormControl::setValue(const QString& value) {
    const bool differs = value != _value;
    _value = value;
    // Runs before the signal, so a slot of valueChanged already reads the new errors. Setting an
    // equal value validates again but stays silent.
    validate();
    if (differs)
        emit valueChanged(_value);
}

void FormControl::setValidators(std::vector<Validator> validators) {
    _validators = std::move(validators);
    validate();
}

void FormControl::addValidator(Validator validator) {
    _validators.push_back(std::move(validator));
    validate();
}

bool FormControl::validate() {
    _errors.clear();
    // Every rule runs, even after a failure. A rule that depends on something besides this control
    // needs validate() called when that changes.
    for (const Validator& rule : _validators) {
        if (std::optional<ValidationError> error = rule(*this))
            _errors.emplace(error->key, *error);
    }
    return _errors.empty();
}

Validator Validators::required() {
    return [](const FormControl& control) -> std::optional<ValidationError> {
        if (control.value().isEmpty())
            return ValidationError{QStringLiteral("required"), {}};
        return std::nullopt;
    };
}

Validator Validators::email() {
    return [](const FormControl& control) -> std::optional<ValidationError> {
        // Local part, "@", dot-separated labels: the shape a browser's e-mail field accepts.
        static const QRegularExpression pattern(QStringLiteral(
            R"(^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)"
            R"((?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$)"));
        // Empty text passes, which leaves that case to required(). The dotted part may be missing:
        // a@b passes, a@-b fails.
        if (control.value().isEmpty() || pattern.match(control.value()).hasMatch())
            return std::nullopt;
        return ValidationError{QStringLiteral("email"), {}};
    };
}

Validator Validators::minLength(int length) {
    return [length](const FormControl& control) -> std::optional<ValidationError> {
        const qsizetype actual = control.value().size();
        // For a length of 3, ab fails and abc passes; empty passes too, so an optional field can
        // stay empty.
        if (actual == 0 || actual >= length)
            return std::nullopt;
        return ValidationError{QStringLiteral("minLength"), length};
    };
}

Validator Validators::maxLength(int length) {
    return [length](const FormControl& control) -> std::optional<ValidationError> {
        if (control.value().size() <= length)
            return std::nullopt;
        return ValidationError{QStringLiteral("maxLength"), length};
    };
}

Validator Validators::custom(std::function<QString(const FormControl&)> check) {
    return [check = std::move(check)](const FormControl& control)
               -> std::optional<ValidationError> {
        const QString message = check(control);
        // An empty message means the check passed.
        if (message.isEmpty())
            return std::nullopt;
        return ValidationError{QStringLiteral("customError"), message};
    };
}

}  // namespace zelmor
