#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>

namespace zelmor {

// One failed rule of a form control: its key ("required", "email", "minLength", "maxLength",
// "invalidDate", "customError") and what the message needs (a length, a text).
struct ValidationError {
    QString key;
    QVariant detail;

    friend bool operator==(const ValidationError&, const ValidationError&) = default;
};

class FormControl;
using Validator = std::function<std::optional<ValidationError>(const FormControl&)>;

// The value of one form field with its rules. A field bound to it writes the value and
// revalidates; the form reads value() and isValid() when it is sent. Setting the value from the
// program tells bound fields through valueChanged().
class FormControl : public QObject {
    Q_OBJECT

public:
    explicit FormControl(QString value = {}, std::vector<Validator> validators = {},
                         QObject* parent = nullptr);

    const QString& value() const { return _value; }
    // Stores the value and revalidates.
    void setValue(const QString& value);
    void setValidators(std::vector<Validator> validators);
    void addValidator(Validator validator);

    // Runs every rule against the current value; true when none fails.
    bool validate();
    bool isValid() const { return _errors.empty(); }
    bool hasError(const QString& key) const { return _errors.count(key) != 0; }
    // The failed rules by key, as of the last validation.
    const std::map<QString, ValidationError>& errors() const { return _errors; }

signals:
    void valueChanged(const QString& value);

private:
    QString _value;
    std::vector<Validator> _validators;
    std::map<QString, ValidationError> _errors;
};

// The usual rules. Except required(), they pass on an empty value, so a field that may stay
// empty takes them alone and one that may not adds required().
struct Validators {
    static Validator required();
    static Validator email();
    // Detail: the length asked for.
    static Validator minLength(int length);
    static Validator maxLength(int length);
    // `check` gives the message of the failure, or an empty text when the value is fine.
    static Validator custom(std::function<QString(const FormControl&)> check);
};

}  // namespace zelmor
