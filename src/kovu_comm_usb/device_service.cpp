#include "kovu_comm_usb/device_service.h"

#include <QDate>
#include <QLoggingCategory>
#include <QPointer>

#include "core/adapters/app_adapter.h"
#include "core/adapters/device_adapter.h"
#include "core/helpers/app_helper.h"
#include "core/judgement/calibration_validity.h"
#include "core/services/test_file_service.h"
#include "core/storage/local_storage_service.h"
#include "domain/enums/device_model_version_enum.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_comm_usb/usb_frame_assembler.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcDevices, "zelmor.devices")

namespace {
DeviceList devicesInMode(const DeviceList& devices, DeviceConnectionModeEnum mode) {
    DeviceList found;
    for (const DevicePtr& device : devices) {
        if (device->connectionMode == mode) found.push_back(device);
    }
    return found;
}
}  // namespace

DeviceList devicesUsb(const DeviceList& devices) {
    return devicesInMode(devices, DeviceConnectionModeEnum::usb);
}

DeviceList devicesHistory(const DeviceList& devices) {
    return devicesInMode(devices, DeviceConnectionModeEnum::history);
}

DeviceService& DeviceService::instance() {
    static auto* service = new DeviceService(LocalStorageService::instance(),
                                             TestFileService::instance(), KovuCommUsb::instance());
    return *service;
}

void DeviceService::init() { instance()._init(); }

DeviceService::DeviceService(LocalStorageService& storage, TestFileService& tests,
                             KovuCommUsb& usb, QObject* parent)
    : QObject(parent), _storage(storage), _tests(tests), _usb(usb) {}

DeviceService::~DeviceService() = default;

void DeviceService::_init() {
    if (_started) return;
    _started = true;
    _loadDevicesHistory();
    _startListeners();
}

void DeviceService::_loadDevicesHistory() {
    Json stored;
    try {
        stored = _storage.getList(LocalStorageService::kDevicesKey);
    } catch (...) {
        // An unreadable entry reads as no history; the failure is on the failure stream.
        KovuException::handleCurrent();
        return;
    }
    if (!stored.is_array() || stored.empty()) return;
    std::vector<DeviceModel> read = DeviceAdapter::getDevicesFromList(AppAdapter::parseList(stored));
    if (read.size() < stored.size()) {
        // The next save would drop the instruments left out: the stored list goes aside first.
        _storage.keepPartlyReadList(LocalStorageService::kDevicesKey, stored.size() - read.size());
    }
    for (DeviceModel& device : read) {
        device.connectionMode = DeviceConnectionModeEnum::history;
        _devices.push_back(std::make_shared<DeviceModel>(std::move(device)));
    }
}

void DeviceService::_startListeners() {
    connect(&_tests, &TestFileService::streamTests, this, &DeviceService::_handleTestsCallback);
    connect(&_usb, &KovuCommUsb::streamData, this, &DeviceService::_handleUsbDataCallback);
    connect(&_usb, &KovuCommUsb::streamDevices, this,
            &DeviceService::_handleUsbDevicesCallback);
}

DevicePtr DeviceService::_findByUniqueKey(const std::string& uniqueKey) const {
    for (const DevicePtr& device : _devices) {
        if (device->usb && device->usb->uniqueKey() == uniqueKey) return device;
    }
    return nullptr;
}

void DeviceService::_handleUsbDevicesCallback(const KovuUsbDeviceModel& endpoint) {
    try {
        const DevicePtr device = _findByUniqueKey(endpoint.uniqueKey());
        if (!device) {
            _handleUsbNewDeviceConnection(endpoint);
            return;
        }
        if (endpoint.status != KovuUsbConnectionStatusEnum::connected) {
            device->connectionMode = DeviceConnectionModeEnum::history;
        }
        if (endpoint.status == KovuUsbConnectionStatusEnum::disconnected) {
            // Bytes of a half-received packet belong to the connection that just ended.
            _assemblers.erase(endpoint.uniqueKey());
            _calibrationAnnounced.erase(endpoint.uniqueKey());
            AppHelper::displayAlertError("Dispositivo " + device->serialNumber + " desconectado");
            _saveDevicesHistory();
        }
        if (endpoint.status == KovuUsbConnectionStatusEnum::connected) {
            device->connectionMode = DeviceConnectionModeEnum::usb;
            _saveDevicesHistory();
            AppHelper::displayAlertSuccess("Dispositivo " + device->serialNumber + " conectado");
            _readDriveLater(device);
        }
        if (device->usb) {
            device->usb->updateFromClone(endpoint);
        } else {
            device->usb = endpoint;
        }
        _publishDevices();
    } catch (...) {
        KovuException::handleCurrent();
    }
}

void DeviceService::_handleUsbNewDeviceConnection(const KovuUsbDeviceModel& endpoint) {
    if (endpoint.status != KovuUsbConnectionStatusEnum::connected) return;
    const std::optional<DeviceModelVersionEnum> model = deviceModelFromPid(endpoint.pid);
    if (!model) {
        qCInfo(lcDevices).noquote() << "Ignoring an endpoint with an unknown product identifier"
                                    << QString::fromStdString(endpoint.uniqueKey());
        return;
    }
    auto device = std::make_shared<DeviceModel>();
    device->type = enumRow(*model).type;
    device->modelVersion = *model;
    device->usb = endpoint;
    device->connectionMode = DeviceConnectionModeEnum::usb;
    _devices.push_back(device);
    // Saved now: closed while it is still plugged in, the program would otherwise forget it and
    // its downloaded tests would be reachable from no screen. Its first status saves it again
    // with its serial number.
    _saveDevicesHistory();
    try {
        UsbDeviceService::updateDeviceTime(*device, _usb);
    } catch (...) {
        KovuException::handleCurrent();
    }
    _readDriveLater(device);
    _publishDevices();
}

void DeviceService::_readDriveLater(const DevicePtr& device) {
    QTimer::singleShot(kDriveReadDelayMs, this, [this, device] {
        // The drive as it is known by then: the endpoint may have changed meanwhile.
        const std::string drive = device->usb ? device->usb->driveLetter : std::string();
        if (drive.empty()) {
            qCInfo(lcDevices).noquote() << "No drive for" << QString::fromStdString(device->serialNumber);
            return;
        }
        _tests.getAllFromFolder(drive, /*isFromDevice=*/true, /*isFromLocal=*/false);
    });
}

void DeviceService::_handleUsbDataCallback(const KovuUsbSerialDataModel& data) {
    try {
        const std::string key = data.device.uniqueKey();
        const DevicePtr device = _findByUniqueKey(key);
        if (!device) return;
        auto& assembler = _assemblers[key];
        if (!assembler) assembler = std::make_unique<UsbFrameAssembler>();
        bool decoded = false;
        const std::string serialBefore = device->serialNumber;
        const bool loadedBefore = device->hasLoadUsbData;
        for (const UsbFrameAssembler::Payload& payload : assembler->append(data.data)) {
            try {
                decoded = UsbDeviceAdapter::handlePayload(payload, *device) || decoded;
            } catch (...) {
                KovuException::handleCurrent();
            }
        }
        if (!decoded)
            return;
        // The certificate's date comes with the first status after the plug-in.
        if (const auto notice = CalibrationValidity::noticeFor(*device, QDate::currentDate());
            notice && _calibrationAnnounced.insert(key).second) {
            AppHelper::displayAlertInfo(notice->text());
        }
        if (device->serialNumber != serialBefore || !loadedBefore) {
            // The drive may have been read before the serial number came: the tests read
            // then are tied to the instrument now, and the history learns who it is.
            _saveDevicesHistory();
            _handleTestsCallback();
            return;  // that published the list
        }
        _publishDevices();
    } catch (...) {
        KovuException::handleCurrent();
    }
}

void DeviceService::_handleTestsCallback() {
    const TestList& tests = _tests.tests();
    std::unordered_map<std::string, std::vector<const TestPtr*>> bySerial;
    for (const TestPtr& test : tests) bySerial[test->serialNumber()].push_back(&test);
    for (const DevicePtr& device : _devices) {
        const auto found = bySerial.find(device->serialNumber);
        if (found == bySerial.end()) continue;
        AttachedTests& attached = _attached[device.get()];
        TestList& held = *device->tests;
        if (attached.count != held.size()) {
            // The list changed outside this service (a merge shares lists): index it again.
            attached = AttachedTests();
            for (const TestPtr& test : held) {
                attached.idsHardware.insert(test->getIdTestRecording());
                attached.ids.insert(test->id);
            }
        }
        for (const TestPtr* test : found->second) {
            // One entry per recording: a number recorded again after the instrument's memory
            // was cleared is a test of its own.
            const std::string idHardware = (*test)->getIdTestRecording();
            if (attached.idsHardware.contains(idHardware) || attached.ids.contains((*test)->id)) {
                continue;
            }
            held.push_back(*test);
            attached.idsHardware.insert(idHardware);
            attached.ids.insert((*test)->id);
        }
        attached.count = held.size();
    }
    QMetaObject::invokeMethod(this, &DeviceService::streamDevice, Qt::QueuedConnection);
    _publishDevices();
}

void DeviceService::_saveDevicesHistory() {
    try {
        Json list = Json::array();
        for (const DevicePtr& device : _devices) list.push_back(device->toJson());
        _storage.insertList(LocalStorageService::kDevicesKey, list);
    } catch (...) {
        // A write that fails is kept and told by the storage, and written again at the next
        // save; what gets here (a box that never opened) is only logged.
        KovuException::handleCurrent();
    }
}

void DeviceService::_publishDevices() {
    QMetaObject::invokeMethod(this, &DeviceService::streamDevices, Qt::QueuedConnection);
}

void DeviceService::loadDeviceTests(const TestList& tests) { _tests.loadTestsData(tests); }

}  // namespace zelmor
