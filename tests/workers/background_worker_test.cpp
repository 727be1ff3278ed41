/*
 * Tests the task record that carries a request's id, progress, status and result, and the worker
 * that runs jobs on a thread of its own. A job returns a task, which the worker hands to the reply
 * callback on the thread that posted it. The tests must therefore keep that thread's event loop
 * turning, with qWaitFor, qWait or a signal spy. A job that throws gives a signal in place of a
 * reply. Short waits after the expected replies catch any that should not come.
 */
#include <atomic>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "core/workers/background_worker.h"
#include "core/workers/isolate_task_model.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

TEST(IsolateTaskModelTest, DefaultsAndJsonForm) {
    IsolateTaskModel task;
    // The fixed 4 and the [89ab] are the version and variant digits of a random UUID.
    EXPECT_TRUE(std::regex_match(
        task.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_NE(IsolateTaskModel().id, task.id);
    EXPECT_EQ(IsolateTaskModel(IsolateTaskTypeEnum::readTest, "given").id, "given");

    task.data = Json{{"isFromLocal", true}, {"isFromDevice", false}};
    const Json json = task.toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    // The keys are compared as a sequence, so their order is part of what is checked.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "groupId", "step", "totalSteps", "expireAt",
                                              "elapsedTime", "percentage", "type", "status",
                                              "data"}));
    EXPECT_EQ(json["type"], "processPdf");
    EXPECT_EQ(json["status"], "waiting");
    EXPECT_EQ(json["step"], 1);
    EXPECT_EQ(json["totalSteps"], 1);
    EXPECT_EQ(json["percentage"], 0.0);
    EXPECT_EQ(json["data"].dump(), R"({"isFromLocal":true,"isFromDevice":false})");
    // A task without data still has the key, with null as its value.
    EXPECT_TRUE(IsolateTaskModel().toJson()["data"].is_null());
}

TEST(IsolateTaskModelTest, SuccessAndFailure) {
    IsolateTaskModel done(IsolateTaskTypeEnum::readTest);
    done.totalSteps = 4;
    // Success moves step from 1 to totalSteps, here 4, and the percentage to 100.
    done.setSuccess();
    EXPECT_TRUE(done.isSuccess());
    EXPECT_EQ(done.percentage, 100.0);
    EXPECT_EQ(done.step, 4);

    IsolateTaskModel failed(IsolateTaskTypeEnum::readTest);
    failed.setFailed();
    EXPECT_FALSE(failed.isSuccess());
    EXPECT_EQ(failed.toJson()["status"], "failed");
    // Failure leaves step and percentage where they were.
    EXPECT_EQ(failed.percentage, 0.0);
    EXPECT_EQ(failed.step, 1);
}

class BackgroundWorkerTest : public ::testing::Test {
protected:
    BackgroundWorker worker{QStringLiteral("test-worker")};
};

TEST_F(BackgroundWorkerTest, RunsOffTheCallerThreadAndRepliesOnItOnce) {
    QThread* const callerThread = QThread::currentThread();
    // Atomic because the job writes it on the worker thread; replies and replyThread need no such
    // care, as the callbacks run on this thread.
    std::atomic<QThread*> jobThread{nullptr};
    std::vector<std::string> replies;
    QThread* replyThread = nullptr;
    worker.start();
    for (int i = 0; i < 2; ++i) {
        IsolateTaskModel task(IsolateTaskTypeEnum::readTest, "task-" + std::to_string(i));
        worker.post(
            [task, &jobThread]() mutable {
                jobThread = QThread::currentThread();
                task.setSuccess();
                task.data = std::string("result of ") + task.id;
                return task;
            },
            [&](IsolateTaskModel reply) {
                replyThread = QThread::currentThread();
                // any_cast needs the exact type, so the job has to store a std::string and not a
                // character pointer.
                replies.push_back(std::any_cast<std::string>(reply.data));
            });
    }
    // Still 2 even if both jobs have finished, since no reply is delivered until this thread's
    // event loop runs.
    EXPECT_EQ(worker.pendingRequests(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.size() == 2; }, 5000));
    QTest::qWait(50);  // nothing more arrives
    EXPECT_EQ(replies, (std::vector<std::string>{"result of task-0", "result of task-1"}));
    EXPECT_NE(jobThread.load(), callerThread);
    EXPECT_EQ(replyThread, callerThread);
    EXPECT_EQ(worker.pendingRequests(), 0);
}

TEST_F(BackgroundWorkerTest, UncaughtFailureLosesThatRequestAndTheReplacementServesLaterOnes) {
    QSignalSpy uncaught(&worker, &BackgroundWorker::uncaughtError);
    // The restart is done in the signal's handler, so the next post goes to the replacement
    // thread.
    QObject::connect(&worker, &BackgroundWorker::uncaughtError, &worker, [this] { worker.restart(); });
    int replies = 0;
    worker.post([]() -> IsolateTaskModel { throw UnimplementedError("not here"); },
                [&](IsolateTaskModel) { ++replies; });
    ASSERT_TRUE(uncaught.wait(5000));
    EXPECT_TRUE(uncaught.at(0).at(0).toString().contains("not here"));

    std::vector<IsolateTaskStatusEnum> statuses;
    worker.post(
        [] {
            IsolateTaskModel task(IsolateTaskTypeEnum::loadTestData);
            task.setSuccess();
            return task;
        },
        [&](IsolateTaskModel reply) { statuses.push_back(reply.status); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statuses.empty(); }, 5000));
    QTest::qWait(50);
    // The callback of the failed request was never called, not even after the restart.
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(statuses, std::vector<IsolateTaskStatusEnum>{IsolateTaskStatusEnum::success});
    EXPECT_EQ(uncaught.count(), 1);
}

TEST_F(BackgroundWorkerTest, BurstOfRequestsIsAnsweredOnceEachInOrder) {
    constexpr int kRequests = 2000;
    std::vector<int> answered;
    // All 2000 requests are posted before the event loop turns once, so they pile up. Each id
    // carries its index, which lets the reply be matched to its request.
    for (int i = 0; i < kRequests; ++i) {
        worker.post(
            [i] {
                IsolateTaskModel task(IsolateTaskTypeEnum::readTest, std::to_string(i));
                task.setSuccess();
                return task;
            },
            [&](IsolateTaskModel reply) { answered.push_back(std::stoi(reply.id)); });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == kRequests; }, 10000));
    QTest::qWait(50);
    ASSERT_EQ(answered.size(), static_cast<std::size_t>(kRequests));
    // Checking every position shows a lost, repeated or swapped reply; the size check above must
    // stop the test first, or the index could run past the end.
    for (int i = 0; i < kRequests; ++i) EXPECT_EQ(answered[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(worker.pendingRequests(), 0);
}

TEST_F(BackgroundWorkerTest, RepliesFinishedBeforeAnUncaughtFailureStillArrive) {
    QSignalSpy uncaught(&worker, &BackgroundWorker::uncaughtError);
    int replies = 0;
    for (int i = 0; i < 2; ++i) {
        worker.post([] { return IsolateTaskModel(); }, [&](IsolateTaskModel) { ++replies; });
    }
    // bad_alloc comes from the standard library, so the signal is not limited to the program's own
    // errors.
    worker.post([]() -> IsolateTaskModel { throw std::bad_alloc(); },
                [&](IsolateTaskModel) { ++replies; });
    // Queued behind the failing request: lost with the worker.
    worker.post([] { return IsolateTaskModel(); }, [&](IsolateTaskModel) { ++replies; });
    ASSERT_TRUE(uncaught.wait(5000));
    QTest::qWait(100);
    // Of the four requests only the two ahead of the failure are answered; no restart takes place
    // here.
    EXPECT_EQ(replies, 2);
}

TEST_F(BackgroundWorkerTest, RestartDropsRequestsStillQueuedOnTheOldThread) {
    // Holds the first job on the old thread, so that the second is certainly still queued when
    // restart() is called.
    std::atomic<bool> release{false};
    int replies = 0;
    worker.post(
        [&release] {
            while (!release) QThread::msleep(1);
            return IsolateTaskModel();
        },
        [&](IsolateTaskModel) { ++replies; });
    worker.post([] { return IsolateTaskModel(); }, [&](IsolateTaskModel) { ++replies; });
    // This must return while the first job is still looping: release is set only on the next line,
    // so a restart that waited for the job would hang.
    worker.restart();
    release = true;
    // The dropped requests leave the count at once, without waiting for the old job to end.
    EXPECT_EQ(worker.pendingRequests(), 0);
    int fresh = 0;
    worker.post([] { return IsolateTaskModel(); }, [&](IsolateTaskModel) { ++fresh; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh == 1; }, 5000));
    QTest::qWait(100);
    // The first job did finish after the release, but its reply belongs to the old thread and is
    // dropped as well.
    EXPECT_EQ(replies, 0);
}

}  // namespace
}  // namespace zelmor
