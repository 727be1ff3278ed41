/*
 * Wraps a line edit so that typing is reported with a delay. Each edit by the user restarts a
 * single-shot timer, and when it runs out typed() is emitted with the text the editor holds at
 * that moment. The running timer is the only record that a report is due.
 */
#include "ui/kit/custom_text_form_field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

#include "ui/kit/text_field_look.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

CustomTextFormField::CustomTextFormField(QWidget* parent) : QWidget(parent) {
    setObjectName("customTextFormField");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _edit = new QLineEdit(this);
    _edit->setObjectName("textFormFieldEdit");
    TextFieldLook::apply(*_edit, TextFieldLook::kSearchVerticalPadding, TextFieldLook::Border::plain);
    layout->addWidget(_edit);
    setFocusProxy(_edit);

    // The timer is a child of the field: it goes with it, and never fires into a dead screen.
    _pause = new QTimer(this);
    _pause->setSingleShot(true);
    _pause->setInterval(kTypingPauseMs);
    // start() on a running timer begins the wait anew: keys at 0, 300 and 600 ms give one typed()
    // at about 1100 ms.
    connect(_edit, &QLineEdit::textEdited, _pause, qOverload<>(&QTimer::start));
    connect(_pause, &QTimer::timeout, this, [this] { emit typed(_edit->text()); });
}

void CustomTextFormField::setHint(const QString& hint) {
    _edit->setPlaceholderText(hint);
}

void CustomTextFormField::setPrefixIcon(const QString& iconName) {
    for (QAction* action : _edit->actions())
        _edit->removeAction(action);
    if (iconName.isEmpty())
        return;
    const QString key = IconHelper::keyOf(iconName, TextFieldLook::kPrefixIconSize);
    _edit->addAction(IconHelper::icon(key), QLineEdit::LeadingPosition);
}

QString CustomTextFormField::text() const {
    return _edit->text();
}

void CustomTextFormField::setText(const QString& text) {
    _edit->setText(text);
}

bool CustomTextFormField::isTypingPending() const {
    return _pause->isActive();
}

void CustomTextFormField::hideEvent(QHideEvent* event) {
    // The text stays, but its pending typed() is dropped, and showing the field again does not
    // bring it back.
    _pause->stop();
    QWidget::hideEvent(event);
}

}  // namespace zelmor
