/*
 * Keeps a text editor and a form control in step. A user's edit goes through _edited(), which
 * filters the text, puts the filtered form back in the editor, stores it in the control, refreshes
 * the error state and then emits changed(); a change made in the control comes back through
 * _showControl(). The _writing flag is set around both directions so that one does not set off the
 * other. Outside setMaxLines() exactly one of _line and _multi is non-null, and editor() picks it.
 * Error text, border and multi-line height are all derived in _refreshLook().
 */
#include "ui/kit/custom_reactive_text_form_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/kit/form_control.h"
#include "ui/kit/text_field_look.h"
#include "ui/kit/validator_helper.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

CustomReactiveTextFormField::CustomReactiveTextFormField(FormControl& control,
                                                         const QString& label, QWidget* parent)
    : QWidget(parent), _control(&control) {
    setObjectName("customReactiveTextFormField");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::s);

    _label = new QLabel(label, this);
    _label->setObjectName("fieldLabel");
    _label->setTextFormat(Qt::PlainText);
    _label->setStyleSheet(AppTextStyles::normal(QColor(AppColors::secondaryText)).styleSheet());
    _label->setVisible(!label.isEmpty());
    column->addWidget(_label);

    _line = new QLineEdit(this);
    _line->setObjectName("fieldEdit");
    // textEdited fires for the user's typing only, not for setText(), so this connection needs no
    // _writing check.
    connect(_line, &QLineEdit::textEdited, this, &CustomReactiveTextFormField::_edited);
    _line->installEventFilter(this);
    column->addWidget(_line);
    setFocusProxy(_line);

    _error = new QLabel(this);
    _error->setObjectName("fieldError");
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setStyleSheet(AppTextStyles::s(QColor(AppColors::fieldError)).styleSheet());
    column->addWidget(_error);

    // Values set by the program (a record loaded into the form) show in the field as well.
    connect(&control, &FormControl::valueChanged, this, [this] {
        if (!_writing)
            _showControl();
    });
    _showControl();
}

QWidget* CustomReactiveTextFormField::editor() const {
    return _multi != nullptr ? static_cast<QWidget*>(_multi) : _line;
}

QString CustomReactiveTextFormField::text() const {
    return _multi != nullptr ? _multi->toPlainText() : _line->text();
}

QString CustomReactiveTextFormField::errorText() const {
    return _error->text();
}

void CustomReactiveTextFormField::setHint(const QString& hint) {
    _hint = hint;
    if (_multi != nullptr)
        _multi->setPlaceholderText(hint);
    else
        _line->setPlaceholderText(hint);
}

void CustomReactiveTextFormField::setErrorsAfterTouch(bool afterTouch) {
    _errorsHeld = afterTouch;
    _refreshLook();
}

void CustomReactiveTextFormField::revealErrors() {
    // Later calls, such as one per focus loss, end here and do not restyle the editor again.
    if (!_errorsHeld)
        return;
    _errorsHeld = false;
    _refreshLook();
}

bool CustomReactiveTextFormField::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field counts as touching it, typed in or not.
    if (event->type() == QEvent::FocusOut && watched == editor())
        revealErrors();
    return QWidget::eventFilter(watched, event);
}

void CustomReactiveTextFormField::setMask(const QString& pattern) {
    _mask = pattern;
    // A mask such as ##/## limits the text to 5 characters; 32767 is QLineEdit's default, so
    // clearing the mask lifts the limit.
    if (_line != nullptr)
        _line->setMaxLength(_mask.isEmpty() ? 32767 : static_cast<int>(_mask.size()));
    _showControl();
}

void CustomReactiveTextFormField::setAllowedCharacters(const QString& pattern) {
    // Applies from the next edit on; text already in the field is not filtered again.
    _allowed = pattern;
}

void CustomReactiveTextFormField::setObscured(bool obscured) {
    if (_line != nullptr)
        _line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

void CustomReactiveTextFormField::setMaxLines(int lines) {
    lines = qMax(1, lines);
    if (lines == _maxLines)
        return;
    _maxLines = lines;
    auto* column = static_cast<QVBoxLayout*>(layout());
    QWidget* old = editor();
    // The editor is replaced only when crossing between one line and several. Going from 3 lines
    // to 5 keeps it and changes just the height, which _showControl() below recomputes through
    // _refreshLook().
    if (lines > 1 && _multi == nullptr) {
        _multi = new QPlainTextEdit(this);
        _multi->setObjectName("fieldEdit");
        _multi->setTabChangesFocus(true);
        // textChanged also fires for setPlainText(), unlike textEdited, so the program's own
        // writes have to be told apart by _writing.
        connect(_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!_writing)
                _edited(_multi->toPlainText());
        });
        _multi->installEventFilter(this);
        column->replaceWidget(old, _multi);
        // Cleared before the delete, so that editor() already gives the new widget should the old
        // one lose the focus while it is destroyed.
        _line = nullptr;
        delete old;
    } else if (lines == 1 && _multi != nullptr) {
        _line = new QLineEdit(this);
        _line->setObjectName("fieldEdit");
        connect(_line, &QLineEdit::textEdited, this, &CustomReactiveTextFormField::_edited);
        _line->installEventFilter(this);
        column->replaceWidget(old, _line);
        _multi = nullptr;
        delete old;
    }
    setFocusProxy(editor());
    setHint(_hint);
    _showControl();
}

// Drops characters that are not allowed first and applies the mask to the rest: with [0-9]
// allowed, 1a2 becomes 12 before the mask sees it.
QString CustomReactiveTextFormField::_filtered(const QString& raw) const {
    QString result = raw;
    if (!_allowed.isEmpty()) {
        const QRegularExpression allowed(QStringLiteral("^%1$").arg(_allowed));
        result.clear();
        for (QChar c : raw) {
            if (allowed.match(QString(c)).hasMatch())
                result += c;
        }
    }
    if (!_mask.isEmpty())
        result = InputMasks::apply(_mask, result);
    return result;
}

void CustomReactiveTextFormField::_edited(const QString& raw) {
    _errorsHeld = false;
    const QString value = _filtered(raw);
    // Writing back only when the filter changed something leaves the cursor in place during
    // ordinary typing.
    if (value != raw) {
        _writing = true;
        if (_line != nullptr) {
            _line->setText(value);
        } else {
            _multi->setPlainText(value);
            // setPlainText() puts the cursor at the start; without this the next key would land
            // before the text.
            _multi->moveCursor(QTextCursor::End);
        }
        _writing = false;
    }
    // The QPointer turns null when the control is destroyed; the field then still filters and
    // emits changed().
    if (_control != nullptr) {
        _writing = true;
        _control->setValue(value);
        _writing = false;
    }
    // The valueChanged handler skipped its refresh while _writing was set, so the new error is
    // shown here.
    _refreshLook();
    emit changed(value);
}

void CustomReactiveTextFormField::_showControl() {
    if (_control == nullptr)
        return;
    const QString value = _control->value();
    _writing = true;
    if (_line != nullptr) {
        // Setting equal text again would move the cursor and drop the selection.
        if (_line->text() != value)
            _line->setText(value);
    } else if (_multi->toPlainText() != value) {
        _multi->setPlainText(value);
    }
    _writing = false;
    _refreshLook();
}

void CustomReactiveTextFormField::_refreshLook() {
    const QString message = _control != nullptr && !_errorsHeld
                                ? ValidatorHelper::getErrorMessageFromControl(*_control)
                                : QString();
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
    QWidget* edit = editor();
    TextFieldLook::apply(*edit, TextFieldLook::kVerticalPadding,
                         message.isEmpty() ? TextFieldLook::Border::plain
                                           : TextFieldLook::Border::error);
    if (_multi != nullptr) {
        const QFontMetrics metrics(_multi->font());
        // With 3 lines and a line spacing of 16 the text takes 48 pixels; padding and frame count
        // twice, for top and bottom, and 8 more are added.
        _multi->setFixedHeight(_maxLines * metrics.lineSpacing() +
                               2 * TextFieldLook::kVerticalPadding + 2 * _multi->frameWidth() + 8);
    }
}

void CustomReactiveTextFormField::takeFocus() {
    editor()->setFocus(Qt::OtherFocusReason);
    // A value already there (a suggested name) is selected, as Tab selects it: typing replaces
    // it instead of writing after it.
    if (_line != nullptr && editor() == _line)
        _line->selectAll();
}

void CustomReactiveTextFormField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_focusAsked)
        return;
    _focusAsked = true;
    // Once, after the first show, and only when no other field of the window holds the focus:
    // of several new fields the first one keeps it.
    QTimer::singleShot(0, this, [this] {
        // The window's own focus widget: the window need not be the active one yet.
        const QWidget* holder = window()->focusWidget();
        // Only text editors count as holders: a focused button does not keep the field from taking
        // the focus.
        const bool fieldHasFocus = holder != nullptr &&
                                   (qobject_cast<const QLineEdit*>(holder) != nullptr ||
                                    qobject_cast<const QPlainTextEdit*>(holder) != nullptr);
        if (!fieldHasFocus && isVisible())
            takeFocus();
    });
}

}  // namespace zelmor
