/*
 * Opens serial ports on command, reads them in the background and turns what happens into results
 * for the sink. A posted command is queued to the manager's thread, where handleCommand opens,
 * closes or writes a port. Each open port has a reader thread that blocks in read and never
 * touches the connection map: it queues chunks and errors back to the manager's thread, so the map
 * needs no lock. Those queued deliveries carry a subscription number, checked on arrival against
 * the connection now held for that port.
 */
#include "kovu_comm_usb/kovu_comm_connection_manager.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QString>

#include "kovu_exception/kovu_exception.h"

namespace zelmor {
namespace {

Q_LOGGING_CATEGORY(lcConnections, "zelmor.usb.connections")

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ---- KovuUsbPortReader ----

KovuUsbPortReader::KovuUsbPortReader(SerialPort& port, ChunkHandler onChunk, ErrorHandler onError)
    : _thread([this, &port, onChunk = std::move(onChunk), onError = std::move(onError)] {
          // Relaxed ordering is enough because the flag guards no other data; close() synchronises
          // with the thread through join.
          while (!_stop.load(std::memory_order_relaxed)) {
              SerialReadResult result = port.read(kWaitStep);
              // Checked again because close() may have been called while read was waiting;
              // whatever that read returned is then dropped instead of delivered.
              if (_stop.load(std::memory_order_relaxed)) {
                  return;
              }
              switch (result.status) {
                  case SerialReadResult::Status::data:
                      onChunk(std::move(result.bytes));
                      break;
                  case SerialReadResult::Status::timeout:
                      break;
                  case SerialReadResult::Status::closed:
                      // The thread ends after this call but stays joinable, so close() is still
                      // needed to join it.
                      onError(std::move(result.error));
                      return;
              }
          }
      }) {}

KovuUsbPortReader::~KovuUsbPortReader() {
    close();
}

// May be called repeatedly: _disconnectDevice calls it and the destructor calls it again, when
// joinable() is already false. It must not run on the reader's own thread, which would be joining
// itself.
void KovuUsbPortReader::close() {
    _stop.store(true, std::memory_order_relaxed);
    if (_thread.joinable()) {
        _thread.join();
    }
}

// ---- KovuCommConnectionManager ----

KovuCommConnectionManager::KovuCommConnectionManager(SerialBackend backend,
                                                     KovuUsbCommSettingsModel settings,
                                                     ResultSink sink)
    : _backend(backend), _settings(std::move(settings)), _sink(std::move(sink)) {}

// The readers' handlers capture this object, so their threads have to be joined before its members
// go away.
KovuCommConnectionManager::~KovuCommConnectionManager() {
    closeAll();
}

void KovuCommConnectionManager::post(KovuUsbCommandModel command) {
    QMetaObject::invokeMethod(
        this, [this, command = std::move(command)] { handleCommand(command); },
        Qt::QueuedConnection);
}

void KovuCommConnectionManager::handleCommand(const KovuUsbCommandModel& command) {
    if (const auto* connect = std::get_if<KovuUsbConnectCommand>(&command)) {
        _connectDevice(connect->device);
    } else if (const auto* disconnect = std::get_if<KovuUsbDisconnectCommand>(&command)) {
        // A result follows only if a port was really open. After a reader error has already
        // removed the connection, a later disconnect command therefore reports nothing a second
        // time.
        if (_disconnectDevice(disconnect->device.comPort)) {
            _emit(KovuCommConnectionClosedResult{disconnect->device});
        }
    } else if (const auto* send = std::get_if<KovuUsbSendDataCommand>(&command)) {
        _emit(KovuUsbSendDataResult{send->comPort, send->id, _sendData(*send)});
    }
}

void KovuCommConnectionManager::closeAll() {
    while (!_connections.empty()) {
        _disconnectDevice(_connections.begin()->first);
    }
}

void KovuCommConnectionManager::_connectDevice(const KovuUsbDeviceModel& device) {
    // A second connect for an open port is dropped without a result, and the running connection
    // keeps its reader and subscription.
    if (_connections.contains(device.comPort)) {
        return;
    }
    try {
        std::unique_ptr<SerialPort> port = makeSerialPort(_backend, device.comPort);
        try {
            // Open errors are caught separately because SerialPortError tells whether access was
            // denied. Failures from other steps, such as configure, reach the outer handler and
            // are reported with accessDenied left false.
            port->open();
        } catch (const SerialPortError& error) {
            const std::string text = *error.what() != '\0' ? error.what() : "Unknown error";
            port->close();
            _emit(KovuCommConnectionFailedResult{device, text, error.accessDenied()});
            return;
        }
        port->configure(_settings);

        // Incremented before use, so the first connection gets 1 and no live connection carries
        // the default 0.
        const std::uint64_t subscription = ++_nextSubscription;
        const std::string comPort = device.comPort;
        KovuUsbConnectionModel connection;
        connection.device = device;
        connection.subscription = subscription;
        // The reader starts reading here, before the connection is in the map. Its chunks are not
        // lost: they are queued to this thread, which handles them only after this function has
        // returned, so the success result also precedes the first data.
        connection.reader = std::make_unique<KovuUsbPortReader>(
            *port,
            [this, comPort, subscription](std::vector<std::uint8_t> bytes) {
                QMetaObject::invokeMethod(
                    this,
                    [this, comPort, subscription, bytes = std::move(bytes)]() mutable {
                        _handleChunk(comPort, subscription, std::move(bytes));
                    },
                    Qt::QueuedConnection);
            },
            [this, comPort, subscription](std::string error) {
                QMetaObject::invokeMethod(
                    this,
                    [this, comPort, subscription, error = std::move(error)] {
                        _handleReaderError(comPort, subscription, error);
                    },
                    Qt::QueuedConnection);
            });
        // Only the pointer moves; the SerialPort object stays where it is, and the reader's
        // reference to it remains valid.
        connection.port = std::move(port);
        _connections.emplace(comPort, std::move(connection));
        _emit(KovuCommConnectionSuccessResult{device});
    } catch (...) {
        const std::string description = KovuException::describe(std::current_exception());
        qCWarning(lcConnections).noquote() << "Connection failed error " << qs(description);
        std::string message = "Unknown error";
        try {
            // Rethrown to reach the plain what() text for the result, while the log gets the
            // fuller description. Something not derived from std::exception keeps "Unknown error".
            throw;
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
        }
        KovuException::handleCurrent();
        _emit(KovuCommConnectionFailedResult{device, message});
    }
}

bool KovuCommConnectionManager::_disconnectDevice(const std::string& comPort) {
    auto it = _connections.find(comPort);
    if (it == _connections.end()) {
        return false;
    }
    try {
        // The reader must have stopped before its port is closed: the descriptor could
        // otherwise be reused by another port while the reader still waits on it.
        it->second.reader->close();
        it->second.port->close();
    } catch (...) {
        qCWarning(lcConnections).noquote() << "DisconnectDevice failed with error "
                                           << qs(KovuException::describe(std::current_exception()));
        KovuException::handleCurrent();
    }
    // Reached even when closing threw, which also lets the loop in closeAll end. That loop passes
    // the map's own key as comPort, so comPort must not be used after this erase.
    _connections.erase(it);
    return true;
}

KovuUsbSendOutcome KovuCommConnectionManager::_sendData(const KovuUsbSendDataCommand& command) {
    auto it = _connections.find(command.comPort);
    if (it == _connections.end()) {
        return {false, "Port is not open"};
    }
    try {
        // The port is non-blocking: a full output buffer takes the rest a moment later. Half a
        // packet is worth nothing to the instrument, so the rest is given a short while.
        std::size_t written = 0;
        const auto deadline = std::chrono::steady_clock::now() + kWriteTimeout;
        while (true) {
            // Each pass offers only the unsent tail: if 40 of 64 bytes were taken, the next span
            // starts at offset 40 and holds 24. The deadline is tested after the write, so at
            // least one attempt is made, and empty data counts as delivered. The manager's thread
            // handles nothing else while this loop runs.
            written += it->second.port->write(
                std::span<const std::uint8_t>(command.data).subspan(written));
            if (written >= command.data.size() || std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (written < command.data.size()) {
            const std::string error = "wrote " + std::to_string(written) + " of " +
                                      std::to_string(command.data.size()) + " bytes";
            qCWarning(lcConnections).noquote()
                << "Send data error " << qs(command.comPort) << ":" << qs(error);
            return {false, error};
        }
        return {true, {}};
    } catch (...) {
        const std::string error = KovuException::describe(std::current_exception());
        qCWarning(lcConnections).noquote() << "Send data error " << qs(error);
        KovuException::handleCurrent();
        return {false, error};
    }
}

void KovuCommConnectionManager::_handleChunk(const std::string& comPort, std::uint64_t subscription,
                                             std::vector<std::uint8_t> bytes) {
    auto it = _connections.find(comPort);
    // If a port was closed under subscription 1 and reopened under 2, a chunk still queued from
    // the first carries 1 and is dropped here.
    if (it == _connections.end() || it->second.subscription != subscription) {
        return;
    }
    _emit(KovuUsbSerialDataResult{it->second.device, std::move(bytes)});
}

void KovuCommConnectionManager::_handleReaderError(const std::string& comPort,
                                                   std::uint64_t subscription,
                                                   const std::string& error) {
    auto it = _connections.find(comPort);
    if (it == _connections.end() || it->second.subscription != subscription) {
        return;
    }
    // Copied because _disconnectDevice erases the entry it comes from. The failure result stands
    // in for a closed result, which only a disconnect command produces.
    const KovuUsbDeviceModel device = it->second.device;
    _emit(KovuCommConnectionFailedResult{device, "Device disconnected unexpectedly: " + error});
    _disconnectDevice(comPort);
}

}  // namespace zelmor
