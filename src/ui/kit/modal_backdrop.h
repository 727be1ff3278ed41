#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QDialog;

namespace zelmor {

// The dimmed backdrop behind a modal dialog, drawn as a child of the program's window rather
// than by a translucent window of its own: where no compositor runs (Xvfb, several remote
// desktops) a translucent window shows black. One backdrop per window, however many dialogs
// are open over it; it goes when the last of them closes.
class ModalBackdrop : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor kColor = QColor(0, 0, 0, 138);

    // The dialog dims its host window (the outermost window it opens over) while visible.
    static void attach(QDialog& dialog);
    // The backdrop on `window`, or null when none was made.
    static ModalBackdrop* of(QWidget* window);

    int openDialogs() const { return _open; }

    // For the dialogs' watch: made on first use, counted open and closed.
    static ModalBackdrop* make(QWidget* host);
    static void open(ModalBackdrop& backdrop);
    static void close(ModalBackdrop& backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ModalBackdrop(QWidget* host);
    int _open = 0;
};

}  // namespace zelmor
