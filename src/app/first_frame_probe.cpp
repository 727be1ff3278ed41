#include "app/first_frame_probe.h"

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zelmor {

namespace {
// Watches the whole application: the window itself gets no paint event when its pages cover
// it, so the first paint of any widget inside it marks the frame.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget& window) : QObject(&window), _window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !_seen && widget && widget->window() == &_window) {
            _seen = true;
            // Queued, so the paint that triggered this has reached the screen first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& _window;
    bool _seen = false;
};
}  // namespace

void exitAfterFirstFrame(QWidget& window) {
    qApp->installEventFilter(new FirstFrameProbe(window));
}

}  // namespace zelmor
