#pragma once

#include <optional>
#include <vector>

#include "core/judgement/judgement_criteria.h"
#include "domain/enums/device_type_enum.h"
#include "ui/kit/custom_app_modal.h"

class QComboBox;

namespace zelmor {

class CustomButton;
class CustomDropdownCard;
class CustomReactiveTextFormField;
class FormControl;

// "Critérios": the limits one instrument kind's tests are judged by, with the choices of its
// rules, and the change between consecutive tests that raises an alert in the asset's history. Numbers are checked as they are typed (a negative limit, a zero tolerance or a text
// that is not a number is named under its field) and "Salvar" keeps them only when all read.
class JudgementCriteriaDialog : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Critérios";

    JudgementCriteriaDialog(const JudgementCriteria& criteria, DeviceTypeEnum kind,
                            QWidget* parent = nullptr);

    // The criteria as saved; the ones given while the dialog has not been saved.
    const JudgementCriteria& criteria() const { return _criteria; }

    // The fields, for the tests and for chaining focus.
    CustomDropdownCard* standardField() const { return _standard; }
    CustomDropdownCard* classField() const { return _class; }
    CustomDropdownCard* windingField() const { return _winding; }
    CustomDropdownCard* groundPresetField() const { return _groundPreset; }
    CustomReactiveTextFormField* ratedVoltageField() const { return _ratedVoltage; }
    CustomReactiveTextFormField* toleranceField() const { return _tolerance; }
    CustomReactiveTextFormField* maxOhmsField() const { return _maxOhms; }
    CustomReactiveTextFormField* poleImbalanceField() const { return _poleImbalance; }
    // The change between an asset's consecutive tests that calls for a look in its history.
    CustomReactiveTextFormField* trendField() const { return _trend; }
    CustomButton* saveButton() const { return _save; }

    // Reads, checks and keeps the fields; accepts the dialog when every field reads.
    void save();

    // A number as the user writes it: a decimal comma or point; none when it is not a number.
    static std::optional<double> readNumber(const QString& text);
    // A number as the fields show it: the decimal comma of the program's language.
    static QString numberText(double value);

private:
    // How a field's number is checked.
    enum class Rule { optionalNonNegative, nonNegative, positive, optionalPositive };

    CustomReactiveTextFormField* numberField(const QString& label, std::optional<double> value,
                                             Rule rule, FormControl*& control);
    CustomDropdownCard* dropdown(const QString& label, const QStringList& entries, int current);
    void addTrendField(const TrendCriteria& trend);

    JudgementCriteria _criteria;
    DeviceTypeEnum _kind;
    CustomDropdownCard* _standard = nullptr;
    CustomDropdownCard* _class = nullptr;
    CustomDropdownCard* _winding = nullptr;
    CustomDropdownCard* _groundPreset = nullptr;
    CustomReactiveTextFormField* _ratedVoltage = nullptr;
    CustomReactiveTextFormField* _tolerance = nullptr;
    CustomReactiveTextFormField* _maxOhms = nullptr;
    CustomReactiveTextFormField* _poleImbalance = nullptr;
    CustomReactiveTextFormField* _trend = nullptr;
    FormControl* _ratedVoltageControl = nullptr;
    FormControl* _toleranceControl = nullptr;
    FormControl* _maxOhmsControl = nullptr;
    FormControl* _poleImbalanceControl = nullptr;
    FormControl* _trendControl = nullptr;
    // Every number field, in the form's order: its control, and its field with its label.
    struct NumberField {
        FormControl* control;
        QWidget* holder;
        CustomReactiveTextFormField* field;
    };
    std::vector<NumberField> _fields;
    CustomButton* _save = nullptr;
};

}  // namespace zelmor
