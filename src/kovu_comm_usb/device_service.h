#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QObject>
#include <QTimer>

#include "domain/models/device_model.h"
#include "kovu_comm_usb/kovu_usb_messages.h"

namespace zelmor {

class KovuCommUsb;
class LocalStorageService;
class TestFileService;
class UsbFrameAssembler;

using DevicePtr = std::shared_ptr<DeviceModel>;
using DeviceList = std::vector<DevicePtr>;

// The devices whose connection mode is usb, and those in history, in list order.
DeviceList devicesUsb(const DeviceList& devices);
DeviceList devicesHistory(const DeviceList& devices);

// The registry of instruments: those remembered from earlier runs (history) and those seen on
// USB since start, in one list that only grows. Turns endpoint changes into connected or
// history instruments, registers a newly plugged one by its product identifier, routes
// received packets to the status decoder, attaches the tests that the test file service reads
// and saves the history. User-interface thread only; records change in place and every
// listener reads the same list.
class DeviceService : public QObject {
    Q_OBJECT

public:
    static constexpr int kDriveReadDelayMs = 1000;

    static DeviceService& instance();
    // First call loads the history and starts listening; later calls do nothing.
    static void init();

    DeviceService(LocalStorageService& storage, TestFileService& tests, KovuCommUsb& usb,
                  QObject* parent = nullptr);
    ~DeviceService() override;

    void _init();
    bool isStarted() const { return _started; }

    const DeviceList& devices() const { return _devices; }
    // A blank record nobody changes, published on streamDevice.
    const DeviceModel& currentDevice() const { return _currentDevice; }

    // Has the test file service load the full data of these tests.
    void loadDeviceTests(const TestList& tests);

signals:
    // The devices list changed (delivered asynchronously; the same list every time).
    void streamDevices();
    void streamDevice();

private:
    void _loadDevicesHistory();
    void _startListeners();
    void _handleUsbDevicesCallback(const KovuUsbDeviceModel& endpoint);
    void _handleUsbNewDeviceConnection(const KovuUsbDeviceModel& endpoint);
    void _handleUsbDataCallback(const KovuUsbSerialDataModel& data);
    void _handleTestsCallback();
    void _saveDevicesHistory();
    void _publishDevices();
    void _readDriveLater(const DevicePtr& device);
    DevicePtr _findByUniqueKey(const std::string& uniqueKey) const;

    LocalStorageService& _storage;
    TestFileService& _tests;
    KovuCommUsb& _usb;
    DeviceModel _currentDevice;
    DeviceList _devices;
    // Received bytes per endpoint, until they form whole packets.
    std::unordered_map<std::string, std::unique_ptr<UsbFrameAssembler>> _assemblers;
    // Connections whose calibration notice has been shown: once per plug-in.
    std::unordered_set<std::string> _calibrationAnnounced;
    // What each device holds already, so attaching thousands of tests stays linear.
    struct AttachedTests {
        std::size_t count = 0;
        std::unordered_set<std::string> idsHardware;
        std::unordered_set<std::string> ids;
    };
    std::unordered_map<const DeviceModel*, AttachedTests> _attached;
    bool _started = false;
};

}  // namespace zelmor
