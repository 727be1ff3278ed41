#include "core/workers/background_worker.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include "kovu_exception/kovu_exception.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcWorker, "zelmor.worker")

struct BackgroundWorker::Generation {
    QPointer<QThread> thread;
    QObject* context = nullptr;  // lives in `thread`; jobs are queued calls on it
    std::atomic<bool> abandoned{false};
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
    std::shared_ptr<Generation> generation = _generation;
    ++_pending;
    QPointer<BackgroundWorker> owner(this);
    const QString name = _name;
    QMetaObject::invokeMethod(
        generation->context,
        [generation, owner, name, job = std::move(job), onReply = std::move(onReply)]() mutable {
            if (generation->abandoned) return;
            IsolateTaskModel reply;
            try {
                reply = job();
            } catch (...) {
                if (generation->abandoned) return;
                const QString description = QString::fromStdString(
                    KovuException::describe(std::current_exception()));
                qCWarning(lcWorker).noquote()
                    << name << "worker stopped by an uncaught failure -" << description;
                KovuException::handleCurrent();
                QMetaObject::invokeMethod(
                    owner, [owner, generation, description] {
                        if (!owner || owner->_generation != generation) return;
                        emit owner->uncaughtError(description);
                    },
                    Qt::QueuedConnection);
                return;
            }
            if (generation->abandoned) return;
            QMetaObject::invokeMethod(
                owner,
                [owner, generation, reply = std::move(reply),
                 onReply = std::move(onReply)]() mutable {
                    // A reply of a thread that was replaced meanwhile is lost, as if that
                    // thread had been killed before sending it.
                    if (!owner || owner->_generation != generation) return;
                    --owner->_pending;
                    onReply(std::move(reply));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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
