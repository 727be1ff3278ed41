#include "core/workers/background_worker.h"

#include <deque>
#include <mutex>
#include <utility>

#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include "kovu_exception/kovu_exception.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcWorker, "zelmor.worker")

// Requests and replies cross the thread boundary through two queues. A queue wakes the other
// side only when it turns from empty to non-empty, so a burst of thousands of requests (a folder
// scan) costs a handful of wake-ups instead of two system calls per request.
struct BackgroundWorker::Generation {
    struct Request {
        Job job;
        ReplyHandler onReply;
    };
    struct Reply {
        IsolateTaskModel task;
        ReplyHandler onReply;
    };

    QPointer<QThread> thread;
    QObject* context = nullptr;  // lives in `thread`; the request queue is drained there
    std::atomic<bool> abandoned{false};

    std::mutex lock;
    std::deque<Request> requests;
    bool requestsScheduled = false;
    std::vector<Reply> replies;
    bool repliesScheduled = false;
};

BackgroundWorker::BackgroundWorker(QString name, QObject* parent)
    : QObject(parent), _name(std::move(name)) {}

BackgroundWorker::~BackgroundWorker() {
    if (_generation) _stop(std::move(_generation), /*wait=*/true);
    // Replaced threads may still be inside their last job, which refers to this object.
    for (const auto& generation : _abandoned) {
        if (generation->thread) generation->thread->wait();
    }
}

void BackgroundWorker::start() {
    if (_generation) return;
    auto generation = std::make_shared<Generation>();
    generation->thread = new QThread;
    generation->thread->setObjectName(_name);
    generation->context = new QObject;
    generation->context->moveToThread(generation->thread);
    generation->thread->start();
    _generation = std::move(generation);
}

void BackgroundWorker::post(Job job, ReplyHandler onReply) {
    if (!_generation) start();
    ++_pending;
    const std::shared_ptr<Generation>& generation = _generation;
    bool wake = false;
    {
        std::lock_guard guard(generation->lock);
        generation->requests.push_back({std::move(job), std::move(onReply)});
        wake = !std::exchange(generation->requestsScheduled, true);
    }
    if (wake) {
        QMetaObject::invokeMethod(
            generation->context,
            [owner = QPointer<BackgroundWorker>(this), generation, name = _name] {
                _drainRequests(owner, generation, name);
            },
            Qt::QueuedConnection);
    }
}

// Runs on the worker thread until the request queue is empty.
void BackgroundWorker::_drainRequests(QPointer<BackgroundWorker> owner,
                                      const std::shared_ptr<Generation>& generation,
                                      const QString& name) {
    for (;;) {
        Generation::Request request;
        {
            std::lock_guard guard(generation->lock);
            if (generation->requests.empty() || generation->abandoned) {
                generation->requestsScheduled = false;
                return;
            }
            request = std::move(generation->requests.front());
            generation->requests.pop_front();
        }
        IsolateTaskModel reply;
        try {
            reply = request.job();
        } catch (...) {
            if (generation->abandoned.exchange(true)) return;
            // Replies finished before the failure still reach the owner.
            _wakeOwner(owner, generation, /*endOfBurst=*/true);
            const QString description =
                QString::fromStdString(KovuException::describe(std::current_exception()));
            qCWarning(lcWorker).noquote()
                << name << "worker stopped by an uncaught failure -" << description;
            KovuException::handleCurrent();
            QMetaObject::invokeMethod(
                owner,
                [owner, generation, description] {
                    if (!owner || owner->_generation != generation) return;
                    emit owner->uncaughtError(description);
                },
                Qt::QueuedConnection);
            // Like a worker that died: nothing more is taken from this thread's queue, and what
            // is posted until the owner replaces it is lost.
            return;
        }
        if (generation->abandoned) return;
        {
            std::lock_guard guard(generation->lock);
            generation->replies.push_back({std::move(reply), std::move(request.onReply)});
        }
        _wakeOwner(owner, generation, /*endOfBurst=*/false);
    }
}

// Hands the replies to the owner's thread: at once when the burst of requests has ended, and
// during a burst in batches, so that the owner is not woken for every single reply.
void BackgroundWorker::_wakeOwner(const QPointer<BackgroundWorker>& owner,
                                  const std::shared_ptr<Generation>& generation, bool endOfBurst) {
    constexpr std::size_t kRepliesPerWake = 64;
    {
        std::lock_guard guard(generation->lock);
        if (generation->replies.empty() || generation->repliesScheduled) return;
        const bool burstGoesOn = !endOfBurst && !generation->requests.empty();
        if (burstGoesOn && generation->replies.size() < kRepliesPerWake) return;
        generation->repliesScheduled = true;
    }
    if (!owner) return;
    QMetaObject::invokeMethod(
        owner.data(),
        [owner, generation] {
            if (owner) owner->_deliverReplies(generation);
        },
        Qt::QueuedConnection);
}

void BackgroundWorker::_deliverReplies(const std::shared_ptr<Generation>& generation) {
    std::vector<Generation::Reply> replies;
    {
        std::lock_guard guard(generation->lock);
        replies.swap(generation->replies);
        generation->repliesScheduled = false;
    }
    for (Generation::Reply& reply : replies) {
        // A reply of a thread that was replaced meanwhile is lost, as if that thread had been
        // killed before sending it.
        if (_generation != generation) return;
        --_pending;
        reply.onReply(std::move(reply.task));
    }
}

void BackgroundWorker::restart() {
    if (_generation) _stop(std::move(_generation), /*wait=*/false);
    _generation.reset();
    _pending = 0;
    start();
}

void BackgroundWorker::_stop(std::shared_ptr<Generation> generation, bool wait) {
    generation->abandoned = true;
    QThread* thread = generation->thread;
    if (wait) {
        thread->quit();
        thread->wait();
        delete generation->context;
        delete thread;
        return;
    }
    // The thread cannot be killed in the middle of a job: it ends after the job it runs, and
    // then it and its context delete themselves.
    QObject::connect(thread, &QThread::finished, generation->context, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
    _abandoned.push_back(std::move(generation));
}

}  // namespace zelmor
