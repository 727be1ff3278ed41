#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QString>

#include "ui/kit/form_control.h"

namespace zelmor {

class CustomButton;
class CustomReactiveTextFormField;

// The small pieces the report forms and dialogs share, so that every step and dialog has the
// same headings, buttons and keyboard behaviour.

// A step's heading, in the large bold face.
QLabel* reportHeading(const QString& text, QWidget* parent = nullptr);
// A section title inside a step or dialog.
QLabel* reportSectionTitle(const QString& text, QWidget* parent = nullptr);
// The red button of a dialog or footer, and the white one beside it.
CustomButton* reportPrimaryButton(const QString& text, QWidget* parent = nullptr);
CustomButton* reportSecondaryButton(const QString& text, QWidget* parent = nullptr);

// Enter in a single-line field moves the focus to the next field of `fields`; in the last one it
// runs `onLast`. Multi-line fields keep Enter for their new lines.
void chainFieldsWithEnter(const std::vector<CustomReactiveTextFormField*>& fields,
                          std::function<void()> onLast);

// The program's main window above `widget`, through any dialogs in between: dialogs size
// themselves by it and open over it.
QWidget* mainWindowOf(QWidget* widget);

// A text field whose control is named `controlName` (also the field's object name), starting
// with `target` and writing every change back to it at once. The control belongs to `owner`.
CustomReactiveTextFormField* boundTextField(QWidget* owner, const char* controlName,
                                            const QString& label, const QString& hint,
                                            std::string& target,
                                            std::vector<Validator> validators = {});

// An error notice with a fixed text.
void notifyReportError(const std::string& message);

}  // namespace zelmor
