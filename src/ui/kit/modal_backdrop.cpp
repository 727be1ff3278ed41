/*
 * Dims a window while dialogs are shown over it. Attaching a dialog installs an event filter that,
 * on show, finds the outermost window, gets or makes its backdrop and counts itself in; on hide or
 * destruction it counts itself out. The count lives in the backdrop, so dialogs over the same
 * window share one widget, which shows at the first open and hides at the last close.
 */
#include "ui/kit/modal_backdrop.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>

namespace zelmor {

namespace {

// The program's window under a dialog, also for a dialog opened from another dialog.
QWidget* hostOf(const QDialog& dialog) {
    QWidget* host = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    while (host != nullptr && host->parentWidget() != nullptr)
        host = host->parentWidget()->window();
    return host;
}

// Follows one dialog's showing and hiding; a dialog deleted while shown counts as hidden.
class DialogWatch : public QObject {
public:
    // Being a child of the dialog, the watch dies with it, and its destructor then gives back a
    // count still held.
    DialogWatch(QDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }
    ~DialogWatch() override { _release(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = static_cast<QDialog*>(watched);
        // A second Show while a backdrop is held is ignored, so one dialog never counts twice.
        if (event->type() == QEvent::Show && _backdrop.isNull()) {
            if (QWidget* host = hostOf(*dialog)) {
                ModalBackdrop* backdrop = ModalBackdrop::of(host);
                if (backdrop == nullptr)
                    backdrop = ModalBackdrop::make(host);
                _backdrop = backdrop;
                ModalBackdrop::open(*backdrop);
            }
        } else if (event->type() == QEvent::Hide) {
            _release();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void _release() {
        if (!_backdrop.isNull())
            ModalBackdrop::close(*_backdrop);
        // Clearing the pointer makes a second release do nothing, as when the destructor follows a
        // Hide.
        _backdrop.clear();
    }

    // The host may be destroyed before the dialog and takes its child backdrop along; the QPointer
    // then reads null and no count is touched.
    QPointer<ModalBackdrop> _backdrop;
};

}  // namespace

ModalBackdrop::ModalBackdrop(QWidget* host) : QWidget(host) {
    setObjectName("modalBackdrop");
    // Clicks on the backdrop go nowhere: the dialog is modal anyway.
    setAttribute(Qt::WA_NoMousePropagation);
    // The host's resize events are needed to keep the backdrop covering it; the backdrop is in no
    // layout.
    host->installEventFilter(this);
    hide();
}

void ModalBackdrop::attach(QDialog& dialog) {
    new DialogWatch(dialog);
}

ModalBackdrop* ModalBackdrop::of(QWidget* window) {
    return window != nullptr
               ? window->findChild<ModalBackdrop*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

ModalBackdrop* ModalBackdrop::make(QWidget* host) {
    return new ModalBackdrop(host);
}

void ModalBackdrop::open(ModalBackdrop& backdrop) {
    // Two dialogs take the count 0, 1, 2 and back 1, 0: geometry, show and raise run only on the
    // step from 0, the hide only on the return to 0.
    if (backdrop._open++ == 0) {
        backdrop.setGeometry(backdrop.parentWidget()->rect());
        backdrop.show();
        backdrop.raise();
    }
}

void ModalBackdrop::close(ModalBackdrop& backdrop) {
    if (backdrop._open > 0 && --backdrop._open == 0)
        backdrop.hide();
}

void ModalBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kColor);
}

bool ModalBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor
