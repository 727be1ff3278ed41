#pragma once

#include <functional>

#include <QDialog>
#include <QString>

class QPushButton;

namespace zelmor {

// The confirmation dialog of the program: a red title band, an optional picture, the message and
// the two buttons. Esc does what the cancel button does, Enter what the confirm button does.
class CustomNotificationDialog : public QDialog {
    Q_OBJECT

public:
    using Action = std::function<void(CustomNotificationDialog&)>;

    struct Content {
        QString title;
        QString message;
        QString iconPath;  // shown 128 × 128 above the message; empty shows none
        // Kept for the caller: the cancel button always reads "Cancelar".
        QString cancelText;
        QString confirmText;
        // Runs on cancel; none closes the dialog.
        Action onCancel;
        // Runs on confirm; it closes the dialog itself when the work is done.
        Action onConfirm;
        // A third choice, between cancel and confirm; none while the text is empty. Runs like
        // onConfirm.
        QString alternativeText;
        Action onAlternative;
    };

    static constexpr int kButtonHeight = 50;
    static constexpr int kIconSize = 128;

    explicit CustomNotificationDialog(Content content, QWidget* parent = nullptr);

    const Content& content() const { return _content; }
    QPushButton* cancelButton() const { return _cancelButton; }
    QPushButton* confirmButton() const { return _confirmButton; }
    // Null without a third choice.
    QPushButton* alternativeButton() const { return _alternativeButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _cancel();
    void _confirm();

    Content _content;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _confirmButton = nullptr;
    QPushButton* _alternativeButton = nullptr;
};

}  // namespace zelmor
