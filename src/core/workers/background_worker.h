#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/workers/isolate_task_model.h"

class QThread;

namespace zelmor {

// A long-lived thread that runs a service's requests one after another and hands each reply
// back on the owner's thread (the user-interface thread), exactly once.
//
// A request is a job that owns copies of everything it needs (clones of records, texts), so the
// worker shares no data with the owner. The job answers with the task record; it catches its
// own operation's failures and answers them as a failed task. A failure that escapes the job is
// the worker's uncaught error: that request gets no reply, uncaughtError() is emitted, and the
// owner replaces the worker with restart().
class BackgroundWorker : public QObject {
    Q_OBJECT

public:
    using Job = std::function<IsolateTaskModel()>;
    using ReplyHandler = std::function<void(IsolateTaskModel)>;

    explicit BackgroundWorker(QString name, QObject* parent = nullptr);
    // Stops the thread after the job it is running; queued jobs are dropped.
    ~BackgroundWorker() override;

    // Starts the thread; jobs posted before are kept and run once it is up.
    void start();
    bool isStarted() const { return _generation != nullptr; }

    // Runs `job` on the worker thread; its answer reaches `onReply` on this object's thread.
    void post(Job job, ReplyHandler onReply);

    // Abandons the current thread (the job it runs finishes unseen, queued jobs are dropped,
    // replies not yet delivered are lost) and starts a new one. Never waits.
    void restart();

    // Requests posted whose reply has not been handled yet; requests lost by a restart are not
    // counted.
    int pendingRequests() const { return _pending; }

signals:
    // A job failed with a failure it did not catch; `description` names it.
    void uncaughtError(const QString& description);

private:
    // One thread and everything that belongs to its life.
    struct Generation;

    void _stop(std::shared_ptr<Generation> generation, bool wait);
    static void _drainRequests(QPointer<BackgroundWorker> owner,
                               const std::shared_ptr<Generation>& generation, const QString& name);
    static void _wakeOwner(const QPointer<BackgroundWorker>& owner,
                           const std::shared_ptr<Generation>& generation, bool endOfBurst);
    void _deliverReplies(const std::shared_ptr<Generation>& generation);

    QString _name;
    std::shared_ptr<Generation> _generation;
    std::vector<std::shared_ptr<Generation>> _abandoned;
    int _pending = 0;
};

}  // namespace zelmor
