#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <QObject>

#include "kovu_comm_usb/kovu_usb_messages.h"
#include "kovu_comm_usb/serial_port.h"

namespace zelmor {

// Messages to the connection manager. Each carries copies: nothing is shared with the sender.
struct KovuUsbConnectCommand {
    KovuUsbDeviceModel device;
};
struct KovuUsbDisconnectCommand {
    KovuUsbDeviceModel device;
};
struct KovuUsbSendDataCommand {
    std::string comPort;
    std::vector<std::uint8_t> data;
    // Names the send in its KovuUsbSendDataResult.
    std::uint64_t id = 0;
};
using KovuUsbCommandModel =
    std::variant<KovuUsbConnectCommand, KovuUsbDisconnectCommand, KovuUsbSendDataCommand>;

// Messages from the connection manager.
struct KovuCommConnectionSuccessResult {
    KovuUsbDeviceModel device;
};
struct KovuCommConnectionFailedResult {
    KovuUsbDeviceModel device;
    std::string message;
    // The port could not be opened for lack of permission: the user can put that right.
    bool accessDenied = false;
};
struct KovuUsbSerialDataResult {
    KovuUsbDeviceModel device;
    std::vector<std::uint8_t> data;
};
// An open port was closed because the monitor listed its endpoint as disconnected. Without it
// the registry would keep showing an unplugged instrument as connected: it learns of a lost
// instrument only from the endpoint changes it is told about.
struct KovuCommConnectionClosedResult {
    KovuUsbDeviceModel device;
};
// Every send is answered: a command that did not reach an open port must not pass for sent.
struct KovuUsbSendDataResult {
    std::string comPort;
    std::uint64_t id = 0;
    KovuUsbSendOutcome outcome;
};
using KovuUsbResultModel =
    std::variant<KovuCommConnectionSuccessResult, KovuCommConnectionFailedResult,
                 KovuUsbSerialDataResult, KovuCommConnectionClosedResult, KovuUsbSendDataResult>;

// Waits for input on one open port in a thread of its own, in steps of 500 ms so that closing it
// never waits longer than that, and passes on every available run of bytes as one chunk. Stops
// at the first error; a reader that reported an error delivers nothing more.
class KovuUsbPortReader {
public:
    using ChunkHandler = std::function<void(std::vector<std::uint8_t>)>;
    using ErrorHandler = std::function<void(std::string)>;

    static constexpr std::chrono::milliseconds kWaitStep{500};

    KovuUsbPortReader(SerialPort& port, ChunkHandler onChunk, ErrorHandler onError);
    // Stops and joins the thread.
    ~KovuUsbPortReader();
    KovuUsbPortReader(const KovuUsbPortReader&) = delete;
    KovuUsbPortReader& operator=(const KovuUsbPortReader&) = delete;

    void close();

private:
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Owns every open serial port. Lives in its own thread and handles one command at a time in
// arrival order; results go to the sink, called on that thread, which passes them on.
class KovuCommConnectionManager : public QObject {
    Q_OBJECT

public:
    using ResultSink = std::function<void(KovuUsbResultModel)>;

    // How long the rest of a packet may take to go out when the port's buffer is full.
    static constexpr std::chrono::milliseconds kWriteTimeout{500};

    KovuCommConnectionManager(SerialBackend backend, KovuUsbCommSettingsModel settings,
                              ResultSink sink);
    // Closes every open port (on the manager's thread, or once that thread has ended).
    ~KovuCommConnectionManager() override;

    // Any thread: queues the command for the manager's thread.
    void post(KovuUsbCommandModel command);

    // The manager's thread only.
    void handleCommand(const KovuUsbCommandModel& command);
    bool isOpen(const std::string& comPort) const { return _connections.contains(comPort); }
    void closeAll();

private:
    // One open port: the port, its reader, and the identity under which the reader's
    // deliveries are accepted (the "subscription"; a closed connection's late deliveries, or
    // those of an earlier connection to the same port, do not match).
    struct KovuUsbConnectionModel {
        KovuUsbDeviceModel device;
        std::unique_ptr<SerialPort> port;
        std::unique_ptr<KovuUsbPortReader> reader;
        std::uint64_t subscription = 0;
    };

    void _connectDevice(const KovuUsbDeviceModel& device);
    // Returns true when a port was open and has been closed.
    bool _disconnectDevice(const std::string& comPort);
    KovuUsbSendOutcome _sendData(const KovuUsbSendDataCommand& command);
    void _handleChunk(const std::string& comPort, std::uint64_t subscription,
                      std::vector<std::uint8_t> bytes);
    void _handleReaderError(const std::string& comPort, std::uint64_t subscription,
                            const std::string& error);
    void _emit(KovuUsbResultModel result) { _sink(std::move(result)); }

    SerialBackend _backend;
    KovuUsbCommSettingsModel _settings;
    ResultSink _sink;
    std::map<std::string, KovuUsbConnectionModel> _connections;
    std::uint64_t _nextSubscription = 0;
};

}  // namespace zelmor
