/*
 * Creates the labels, buttons and bound text fields of the report forms, and wires how Enter moves
 * between fields. Widgets are made with plain `new` and handed to the given parent, which then
 * owns them; without a parent the caller does. Text typed in a bound field goes straight to the
 * caller's string, so there is no separate save step.
 */
#include "ui/report/report_form_parts.h"

#include <QLabel>
#include <QLineEdit>

#include "core/state/app_wrap_cubit.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
constexpr int kButtonWidth = 180;
}  // namespace

QLabel* reportHeading(const QString& text, QWidget* parent) {
    auto* label = styledLabel(text, AppTextStyles::custom(28), parent);
    label->setObjectName("reportHeading");
    label->setWordWrap(true);
    return label;
}

QLabel* reportSectionTitle(const QString& text, QWidget* parent) {
    auto* label = styledLabel(text, AppTextStyles::l().bold(), parent);
    label->setObjectName("reportSectionTitle");
    label->setWordWrap(true);
    return label;
}

CustomButton* reportPrimaryButton(const QString& text, QWidget* parent) {
    auto* button = new CustomButton(text, {}, parent);
    button->setMinimumWidth(kButtonWidth);
    return button;
}

CustomButton* reportSecondaryButton(const QString& text, QWidget* parent) {
    auto* button = new CustomButton(text, {}, parent);
    button->setFillColor(QColor(AppColors::white));
    button->setTextStyle(AppTextStyles::normal());
    button->setBorder(QColor(AppColors::lightGrey), 1);
    button->setMinimumWidth(kButtonWidth);
    return button;
}

// With three single-line fields, Enter goes from the first to the second, then to the third, where
// it runs `onLast`. The order is that of the vector, whatever the layout.
void chainFieldsWithEnter(const std::vector<CustomReactiveTextFormField*>& fields,
                          std::function<void()> onLast) {
    for (std::size_t at = 0; at < fields.size(); ++at) {
        QLineEdit* line = fields[at]->lineEdit();
        // A field without a line edit gets no connection of its own, but the field before it still
        // moves the focus into it. If it comes last, `onLast` is not connected at all.
        if (line == nullptr)
            continue;
        if (at + 1 < fields.size()) {
            CustomReactiveTextFormField* next = fields[at + 1];
            QObject::connect(line, &QLineEdit::returnPressed, next,
                             [next] { next->editor()->setFocus(Qt::TabFocusReason); });
        } else {
            QObject::connect(line, &QLineEdit::returnPressed, line, [onLast] {
                if (onLast)
                    onLast();
            });
        }
    }
}

// Climbs from each window to the window of its parent until one has no parent: a field in a dialog
// opened over another dialog passes both and ends at the main window. Null gives null.
QWidget* mainWindowOf(QWidget* widget) {
    QWidget* top = widget != nullptr ? widget->window() : nullptr;
    while (top != nullptr && top->parentWidget() != nullptr)
        top = top->parentWidget()->window();
    return top;
}

CustomReactiveTextFormField* boundTextField(QWidget* owner, const char* controlName,
                                            const QString& label, const QString& hint,
                                            std::string& target,
                                            std::vector<Validator> validators) {
    auto* control = new FormControl(QString::fromStdString(target), std::move(validators), owner);
    control->setObjectName(controlName);
    auto* field = new CustomReactiveTextFormField(*control, label, owner);
    field->setObjectName(controlName);
    field->setHint(hint);
    // The lambda holds a reference to `target`, so the string must stay at the same address while
    // the field and `owner` exist. Keeping it in a vector that may grow would break this.
    QObject::connect(field, &CustomReactiveTextFormField::changed, owner,
                     [&target](const QString& value) { target = value.toStdString(); });
    return field;
}

void notifyReportError(const std::string& message) {
    NotificationController::alert(
        {ResponseStatusEnum::failed, message, KovuExceptionCodesEnum::exceptionDefault});
}

}  // namespace zelmor
