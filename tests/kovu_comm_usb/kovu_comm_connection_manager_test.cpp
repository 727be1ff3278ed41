// The connection manager in its own thread over real pseudo-terminals with the termios backend.

#include <mutex>
#include <tuple>

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "kovu_comm_usb/kovu_comm_connection_manager.h"
#include "kovu_comm_usb/pty_pair.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Only the port differs between endpoints made here, so two of them count as the same instrument
// model on different ports. For /dev/ttyACM0 the unique key is 0483-8312-/dev/ttyACM0.
KovuUsbDeviceModel endpointOn(const std::string& comPort) {
    KovuUsbDeviceModel device;
    device.comPort = comPort;
    device.vid = "0483";
    device.pid = "8312";
    device.hardwareId = "USB\\VID_0483&PID_8312";
    device.driveLetter = "/media/tech/TALON5";
    return device;
}

// Tests post commands from their own thread, while the manager handles them on _thread and reports
// through the callback into _results. Tests then poll that list, so each expectation must first
// wait for the result it depends on.
class ConnectionManager : public ::testing::Test {
protected:
    ConnectionManager() {
        _manager = new KovuCommConnectionManager(SerialBackend::posix, KovuUsbCommSettingsModel{},
                                                 [this](KovuUsbResultModel result) {
                                                     std::lock_guard lock(_mutex);
                                                     _results.push_back(std::move(result));
                                                 });
        // The move happens before the thread starts and before any command is posted, so no
        // command is handled on the test's thread.
        _manager->moveToThread(&_thread);
        // The manager belongs to _thread from here on, so it is deleted there when the event loop
        // ends. Deleting it from the test's thread could race with its handlers.
        QObject::connect(&_thread, &QThread::finished, _manager, &QObject::deleteLater);
        _thread.start();
    }

    // The wait must finish before the members go: the callback holds this and writes to _mutex and
    // _results, and a QThread may not be destroyed while it runs.
    ~ConnectionManager() override {
        _thread.quit();
        _thread.wait();
    }

    // Returns a copy taken under the lock, so callers can iterate while the manager's thread goes
    // on appending.
    std::vector<KovuUsbResultModel> results() {
        std::lock_guard lock(_mutex);
        return _results;
    }

    // Keeps the order of arrival, so index n is the nth result of that type, whatever other types
    // came in between.
    template <typename T>
    std::vector<T> resultsOf() {
        std::vector<T> found;
        for (const KovuUsbResultModel& result : results()) {
            if (const T* typed = std::get_if<T>(&result)) {
                found.push_back(*typed);
            }
        }
        return found;
    }

    // The count is cumulative from the start of the test, not from the last call: waiting for a
    // second success after a reconnect takes 2, not 1.
    template <typename T>
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 3s) {
        return QTest::qWaitFor([&] { return resultsOf<T>().size() >= count; },
                               static_cast<int>(timeout.count()));
    }

    // Runs on the manager's thread and waits for it: every command posted before has been
    // handled then.
    bool isOpen(const std::string& comPort) {
        bool open = false;
        // Capturing the local by reference is sound only because the call blocks until the lambda
        // has run. Called from the manager's own thread it would deadlock.
        QMetaObject::invokeMethod(
            _manager, [&] { open = _manager->isOpen(comPort); }, Qt::BlockingQueuedConnection);
        return open;
    }

    // Joins the chunks because a read may split or merge what was written; tests compare the
    // bytes, not the chunk borders.
    Bytes receivedData() {
        Bytes bytes;
        for (const auto& chunk : resultsOf<KovuUsbSerialDataResult>()) {
            bytes.insert(bytes.end(), chunk.data.begin(), chunk.data.end());
        }
        return bytes;
    }

    QThread _thread;
    KovuCommConnectionManager* _manager = nullptr;
    std::mutex _mutex;
    std::vector<KovuUsbResultModel> _results;
};

TEST_F(ConnectionManager, OpensOnceAndDeliversEveryChunkWithItsEndpoint) {
    testing::PtyPair pty;
    const KovuUsbDeviceModel device = endpointOn(pty.slaveName());
    _manager->post(KovuUsbConnectCommand{device});
    _manager->post(KovuUsbConnectCommand{device});
    ASSERT_TRUE(waitFor<KovuCommConnectionSuccessResult>(1));
    // This call also drains the queue, so the second connect has been handled before the results
    // are counted.
    EXPECT_TRUE(isOpen(device.comPort));
    // The second connect for the open port gave nothing at all.
    EXPECT_EQ(results().size(), 1u);
    EXPECT_EQ(resultsOf<KovuCommConnectionSuccessResult>()[0].device.toJson(), device.toJson());

    const Bytes first = {0x5A, 0x10, 0x01};
    const Bytes second = {0x02, 0x03, 0xA5};
    pty.writeToProgram(first);
    // Waiting for the first three bytes keeps the two writes apart, so the port has to go on
    // delivering after an earlier read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedData().size() >= 3; }, 3000));
    pty.writeToProgram(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedData().size() >= 6; }, 3000));
    EXPECT_EQ(receivedData(), (Bytes{0x5A, 0x10, 0x01, 0x02, 0x03, 0xA5}));
    for (const auto& chunk : resultsOf<KovuUsbSerialDataResult>()) {
        EXPECT_EQ(chunk.device.uniqueKey(), device.uniqueKey());
    }
}

TEST_F(ConnectionManager, SendsToTheOpenPortAndAnswersEverySend) {
    testing::PtyPair pty;
    const KovuUsbDeviceModel device = endpointOn(pty.slaveName());
    _manager->post(KovuUsbSendDataCommand{device.comPort, {0x01}, 1});  // not open yet
    _manager->post(KovuUsbConnectCommand{device});
    _manager->post(KovuUsbSendDataCommand{"/dev/ttyZELMOR-none", {0x02}, 2});
    _manager->post(KovuUsbSendDataCommand{device.comPort, {0x5A, 0x01, 0xA5}, 3});
    // Four bytes are asked for although three are due, so a stray byte from send 1 or 2 would show
    // up as a mismatch.
    EXPECT_EQ(pty.readFromProgram(4, 1s), (Bytes{0x5A, 0x01, 0xA5}));
    ASSERT_TRUE(waitFor<KovuUsbSendDataResult>(3));
    // Bytes for a port that is not open reach nobody, and the sender is told so.
    const auto answers = resultsOf<KovuUsbSendDataResult>();
    // Answers are expected in the order of posting. Send 1 fails although its port opens later,
    // because the connect is queued behind it.
    const std::vector<std::tuple<std::uint64_t, std::string, bool>> expected = {
        {1, device.comPort, false}, {2, "/dev/ttyZELMOR-none", false}, {3, device.comPort, true}};
    // Must stop the test on a mismatch, since the loop indexes both lists by the same position.
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t at = 0; at < answers.size(); ++at) {
        EXPECT_EQ(std::tie(answers[at].id, answers[at].comPort, answers[at].outcome.delivered),
                  std::tie(std::get<0>(expected[at]), std::get<1>(expected[at]),
                           std::get<2>(expected[at])));
        EXPECT_EQ(answers[at].outcome.error.empty(), answers[at].outcome.delivered);
    }

    // The instrument goes away: the next command fails as well.
    pty.closeMaster();
    // The failure result has to arrive first, otherwise send 4 could still find the port open.
    ASSERT_TRUE(waitFor<KovuCommConnectionFailedResult>(1));
    _manager->post(KovuUsbSendDataCommand{device.comPort, {0x5A}, 4});
    ASSERT_TRUE(waitFor<KovuUsbSendDataResult>(4));
    EXPECT_FALSE(resultsOf<KovuUsbSendDataResult>()[3].outcome.delivered);
}

TEST_F(ConnectionManager, PortThatCannotBeOpenedFailsWithTheSystemsText) {
    const KovuUsbDeviceModel device = endpointOn("/dev/ttyZELMOR-none");
    _manager->post(KovuUsbConnectCommand{device});
    ASSERT_TRUE(waitFor<KovuCommConnectionFailedResult>(1));
    const auto failed = resultsOf<KovuCommConnectionFailedResult>()[0];
    // A failed open carries the bare system text, without the prefix that a broken connection
    // gets.
    EXPECT_EQ(failed.message, std::strerror(ENOENT));
    EXPECT_EQ(failed.device.comPort, device.comPort);
    EXPECT_FALSE(isOpen(device.comPort));
}

TEST_F(ConnectionManager, PulledCableFailsOnceAndFreesThePort) {
    testing::PtyPair pty;
    const KovuUsbDeviceModel device = endpointOn(pty.slaveName());
    _manager->post(KovuUsbConnectCommand{device});
    ASSERT_TRUE(waitFor<KovuCommConnectionSuccessResult>(1));
    pty.closeMaster();
    ASSERT_TRUE(waitFor<KovuCommConnectionFailedResult>(1));
    const auto failed = resultsOf<KovuCommConnectionFailedResult>()[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix check;
    // the next one requires a reason after it.
    EXPECT_EQ(failed.message.rfind("Device disconnected unexpectedly: ", 0), 0u) << failed.message;
    EXPECT_GT(failed.message.size(), std::string("Device disconnected unexpectedly: ").size());
    EXPECT_FALSE(isOpen(device.comPort));
    // A later disconnect finds nothing to close and says nothing.
    _manager->post(KovuUsbDisconnectCommand{device});
    // Asked again to make sure the disconnect has been handled; the short wait then leaves time
    // for an unwanted result. The two expected ones are the success and the failure.
    EXPECT_FALSE(isOpen(device.comPort));
    QTest::qWait(100);
    EXPECT_EQ(results().size(), 2u);
}

TEST_F(ConnectionManager, DisconnectClosesTheOpenPortAndSaysSoOnlyWhenOneWasOpen) {
    testing::PtyPair pty;
    const KovuUsbDeviceModel device = endpointOn(pty.slaveName());
    _manager->post(KovuUsbDisconnectCommand{device});  // nothing open: nothing to say
    _manager->post(KovuUsbConnectCommand{device});
    _manager->post(KovuUsbDisconnectCommand{device});
    ASSERT_TRUE(waitFor<KovuCommConnectionClosedResult>(1));
    EXPECT_FALSE(isOpen(device.comPort));
    // Three commands give two results, success then closed, because the first disconnect adds
    // none.
    ASSERT_EQ(results().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<KovuCommConnectionSuccessResult>(results()[0]));
    // The port was really released: it can be opened again.
    _manager->post(KovuUsbConnectCommand{device});
    ASSERT_TRUE(waitFor<KovuCommConnectionSuccessResult>(2));
    pty.writeToProgram({0x42});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receivedData().empty(); }, 3000));
    EXPECT_EQ(receivedData(), Bytes{0x42});
}

TEST_F(ConnectionManager, TwoPortsAreIndependent) {
    testing::PtyPair first;
    testing::PtyPair second;
    _manager->post(KovuUsbConnectCommand{endpointOn(first.slaveName())});
    _manager->post(KovuUsbConnectCommand{endpointOn(second.slaveName())});
    ASSERT_TRUE(waitFor<KovuCommConnectionSuccessResult>(2));
    first.closeMaster();
    ASSERT_TRUE(waitFor<KovuCommConnectionFailedResult>(1));
    EXPECT_FALSE(isOpen(first.slaveName()));
    EXPECT_TRUE(isOpen(second.slaveName()));
    second.writeToProgram({0x07});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receivedData().empty(); }, 3000));
    // The first port never received data, so the very first chunk must name the second port.
    EXPECT_EQ(resultsOf<KovuUsbSerialDataResult>()[0].device.comPort, second.slaveName());
}

}  // namespace
}  // namespace zelmor
