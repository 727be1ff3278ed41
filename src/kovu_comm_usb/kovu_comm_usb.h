#pragma once

// Interface agreed between the transport and its users (the device registry, the packet
// service, zelmor-cli). The transport's implementer may add members but keeps these.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "kovu_comm_usb/kovu_usb_messages.h"

namespace zelmor {

// The process-wide USB link: finds plugged instruments through the monitor library, opens a
// serial port to each in its connection manager thread, carries commands to them and delivers
// what they send. Lives on the user-interface thread; the serial ports live in its worker.
class KovuCommUsb : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The monitor library; empty: ZELMOR_USB_MONITOR_LIB, else libKovuCommUsbLib.so beside
        // the executable (build tree) or in ../lib/zelmor/ from it (installed tree).
        std::filesystem::path libraryPath;
        // Serial backend: empty: ZELMOR_SERIAL_BACKEND ("posix" or "libserialport"), else
        // libserialport.
        std::string serialBackend;
        std::chrono::milliseconds pollingInterval{2500};
        // A port that failed to open (for another reason than permission) or broke is tried
        // again after this pause, doubled after each failed attempt up to retryPauseLimit, for
        // as long as the monitor lists its endpoint.
        std::chrono::milliseconds firstRetryPause{1000};
        std::chrono::milliseconds retryPauseLimit{30000};
    };

    using SendHandler = std::function<void(const KovuUsbSendOutcome&)>;

    static KovuCommUsb& instance();
    // First call starts the link (library, worker, binding, monitoring); later calls do nothing.
    // A missing library or export is logged and leaves the program without USB.
    static void init();

    explicit KovuCommUsb(QObject* parent = nullptr);
    explicit KovuCommUsb(Options options, QObject* parent = nullptr);
    ~KovuCommUsb() override;

    // The instance's own start, once (init() calls it on the singleton).
    void start();
    // True when the library was loaded and bound and monitoring runs.
    bool isRunning() const;
    // Why the link does not run, for diagnostics ("" while it runs or before start).
    std::string failureReason() const;

    // Hands the bytes to the connection manager for the endpoint's port; returns at once.
    // `done`, when given, learns later on this thread whether they were written whole to an
    // open port; bytes for a port that is not open are not written and `done` says why.
    void send(const KovuUsbSerialDataModel& data, SendHandler done = {});

    // The library's current endpoint list (the JSON decoded; a decoding failure throws after
    // the text has been freed).
    std::vector<KovuUsbDeviceModel> getDevices();
    // Every endpoint seen since start, with its last status.
    const std::vector<KovuUsbDeviceModel>& knownDevices() const;

signals:
    // An endpoint whose connection succeeded (status connected), failed or broke
    // (status disconnected).
    void streamDevices(const zelmor::KovuUsbDeviceModel& device);
    // A chunk of bytes read from an endpoint's port.
    void streamData(const zelmor::KovuUsbSerialDataModel& data);
    // A plug event read from the library (nobody needs to listen).
    void streamEvents(const zelmor::KovuUsbConnectionEventModel& event);

private:
    struct Private;
    std::unique_ptr<Private> _d;
};

}  // namespace zelmor
