#include "app/first_frame_probe.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zelmor {

namespace {

// A callback that runs at most once, whoever calls it first.
struct Once {
    std::function<void()> then;
    void operator()() {
        if (auto run = std::exchange(then, nullptr))
            run();
    }
};

// Watches the whole application: the window itself gets no paint event when its pages cover
// it, so the first paint of any widget inside it marks the frame. One watch per window keeps
// its callbacks in the order they were given (the application asks event filters in the
// reverse order of their installation).
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWidget& window) : QObject(&window), _window(window) {
        setObjectName(QStringLiteral("firstFrameWatch"));
        qApp->installEventFilter(this);
    }

    static FirstFrameWatch& of(QWidget& window) {
        auto* watch = window.findChild<FirstFrameWatch*>(QStringLiteral("firstFrameWatch"),
                                                         Qt::FindDirectChildrenOnly);
        return watch != nullptr ? *watch : *new FirstFrameWatch(window);
    }

    void add(const std::shared_ptr<Once>& once) {
        if (_seen) {
            queue(once);
        } else {
            _pending.push_back(once);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == &_window) {
                _seen = true;
                // Every event of the program passes through here until then, none after.
                qApp->removeEventFilter(this);
                // Queued, so the paint that triggered this has reached the screen first.
                for (const auto& once : std::exchange(_pending, {}))
                    queue(once);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void queue(const std::shared_ptr<Once>& once) {
        QTimer::singleShot(0, qApp, [once] { (*once)(); });
    }

    QWidget& _window;
    bool _seen = false;
    std::vector<std::shared_ptr<Once>> _pending;
};

}  // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then, int atLatestMs) {
    // Whichever comes first, the frame or the time limit, runs it; the other finds it done.
    auto once = std::make_shared<Once>(Once{std::move(then)});
    FirstFrameWatch::of(window).add(once);
    if (atLatestMs >= 0)
        QTimer::singleShot(atLatestMs, qApp, [once] { (*once)(); });
}

void exitAfterFirstFrame(QWidget& window) {
    afterFirstFrame(window, [] {
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

}  // namespace zelmor
