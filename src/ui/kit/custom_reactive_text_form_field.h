#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zelmor {

class FormControl;

// A white rounded field bound to a form control: the label above it, the control's current
// error message under it, a red border while the control has an error (brighter while the field
// has the focus). Every change writes the control's value, revalidates and emits changed().
// It takes the keyboard focus once when first shown, unless another field already has it, with
// its text selected.
class CustomReactiveTextFormField : public QWidget {
    Q_OBJECT

public:
    CustomReactiveTextFormField(FormControl& control, const QString& label = {},
                                QWidget* parent = nullptr);

    void setHint(const QString& hint);
    // '#' takes a digit, any other character is written by the mask (see InputMasks).
    void setMask(const QString& pattern);
    // More than one line turns the field into a multi-line editor that tall.
    void setMaxLines(int lines);
    void setObscured(bool obscured);
    // Characters the field accepts, as a one-character regular expression such as
    // RegexConstants::kNumberOnly; empty accepts everything.
    void setAllowedCharacters(const QString& pattern);

    // A form that opens with empty required fields keeps their errors back until the user has
    // typed in the field or left it, or until revealErrors() (the form was left or sent).
    void setErrorsAfterTouch(bool afterTouch);
    void revealErrors();

    QString text() const;
    QString errorText() const;
    // The single-line editor; null while the field is multi-line.
    QLineEdit* lineEdit() const { return _line; }
    QPlainTextEdit* textEdit() const { return _multi; }
    // The editor in use, either kind.
    QWidget* editor() const;
    // The keyboard focus, with a one-line text selected so that typing replaces it.
    void takeFocus();

signals:
    void changed(const QString& value);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _edited(const QString& raw);
    void _showControl();
    void _refreshLook();
    QString _filtered(const QString& raw) const;

    QPointer<FormControl> _control;
    QLabel* _label = nullptr;
    QLabel* _error = nullptr;
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _multi = nullptr;
    QString _mask;
    QString _allowed;
    QString _hint;
    int _maxLines = 1;
    bool _focusAsked = false;
    bool _errorsHeld = false;
    bool _writing = false;
};

}  // namespace zelmor
