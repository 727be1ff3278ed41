#include "kovu_comm_usb/kovu_comm_usb.h"

#include <map>
#include <stdexcept>

#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include "kovu_comm_usb/kovu_comm_connection_manager.h"
#include "kovu_comm_usb/kovu_usb_monitor_decoder.h"
#include "kovu_comm_usb/kovu_usb_monitor_library.h"
#include "kovu_comm_usb/serial_port_access_notice.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {
namespace {

Q_LOGGING_CATEGORY(lcUsb, "zelmor.usb")

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

struct KovuCommUsb::Private {
    explicit Private(KovuCommUsb* owner, Options options) : q(owner), options(std::move(options)) {}

    ~Private() {
        if (_pollTimer != nullptr) {
            _pollTimer->stop();
        }
        if (_manager != nullptr) {
            // The manager closes its ports and is deleted on its own thread as that thread ends.
            _managerThread.quit();
            _managerThread.wait();
        }
    }

    void init();
    void startIsolate(SerialBackend backend);
    void startMonitoring();
    void handlePollingUpdate();
    void checkForEvents();
    void handleDevicesCallback(const std::vector<KovuUsbDeviceModel>& devices);
    void handleDeviceConnection(const KovuUsbDeviceModel& device);
    void handleManagerResult(KovuUsbResultModel result);

    static std::vector<KovuUsbDeviceModel> getFilteredDevices(
        std::vector<KovuUsbDeviceModel> devices) {
        // No filter is defined: every endpoint passes.
        return devices;
    }

    KovuCommUsb* q;
    Options options;
    bool started = false;
    bool running = false;
    std::string failure;

    KovuUsbCommSettingsModel _commSettings;
    std::unique_ptr<KovuUsbMonitorLibrary> _dylib;
    QThread _managerThread;
    KovuCommConnectionManager* _manager = nullptr;  // lives in _managerThread
    QTimer* _pollTimer = nullptr;
    std::vector<KovuUsbDeviceModel> _knownDevices;
    SerialPortAccessNotice _accessNotice;
};

void KovuCommUsb::Private::init() {
    _commSettings = KovuUsbCommSettingsModel{};
    _commSettings.pollingInterval = static_cast<int>(options.pollingInterval.count());
    // A misspelt backend stops here rather than quietly opening ports the wrong way.
    const SerialBackend backend = serialBackendFrom(options.serialBackend);

    const std::filesystem::path path = KovuUsbMonitorLibrary::resolvePath(options.libraryPath);
    std::string reason;
    _dylib = KovuUsbMonitorLibrary::load(path, reason);
    if (_dylib == nullptr) {
        failure = reason;
        qCWarning(lcUsb).noquote() << "USB link not started:" << qs(reason);
        return;
    }
    startIsolate(backend);
    _dylib->configureLogging();
    startMonitoring();
    running = true;
    qCInfo(lcUsb).noquote() << "USB link started with" << qs(path.string()) << "over"
                            << qs(std::string(serialBackendName(backend)));
}

void KovuCommUsb::Private::startIsolate(SerialBackend backend) {
    _managerThread.setObjectName(QStringLiteral("usb-connections"));
    KovuCommUsb* owner = q;
    _manager =
        new KovuCommConnectionManager(backend, _commSettings, [owner](KovuUsbResultModel result) {
            // Called on the manager's thread; handled on the owner's. The owner outlives the
            // manager's thread, and events still queued for it are dropped with it.
            QMetaObject::invokeMethod(
                owner,
                [owner, result = std::move(result)]() mutable {
                    owner->_d->handleManagerResult(std::move(result));
                },
                Qt::QueuedConnection);
        });
    _manager->moveToThread(&_managerThread);
    QObject::connect(&_managerThread, &QThread::finished, _manager, &QObject::deleteLater);
    _managerThread.start();
}

void KovuCommUsb::Private::startMonitoring() {
    _dylib->startDeviceMonitoring();
    _pollTimer = new QTimer(q);
    _pollTimer->setInterval(_commSettings.pollingInterval);
    QObject::connect(_pollTimer, &QTimer::timeout, q, [this] { handlePollingUpdate(); });
    // The first poll comes one period after the start.
    _pollTimer->start();
}

void KovuCommUsb::Private::handlePollingUpdate() {
    try {
        checkForEvents();
        handleDevicesCallback(q->getDevices());
    } catch (...) {
        // One bad answer of the library costs this poll only.
        qCWarning(lcUsb).noquote()
            << "USB poll failed:" << qs(KovuException::describe(std::current_exception()));
        KovuException::handleCurrent();
    }
}

void KovuCommUsb::Private::checkForEvents() {
    const std::optional<std::string> text = _dylib->deviceEventsText();
    if (!text) {
        return;
    }
    for (const KovuUsbConnectionEventModel& event :
         KovuUsbMonitorDecoder::decodeDeviceEvents(*text)) {
        emit q->streamEvents(event);
    }
}

void KovuCommUsb::Private::handleDevicesCallback(const std::vector<KovuUsbDeviceModel>& devices) {
    std::map<std::string, std::size_t> known;
    for (std::size_t i = 0; i < _knownDevices.size(); ++i) {
        known.emplace(_knownDevices[i].uniqueKey(), i);
    }
    for (const KovuUsbDeviceModel& device : getFilteredDevices(devices)) {
        const std::string key = device.uniqueKey();
        auto it = known.find(key);
        if (it == known.end()) {
            // Recorded at once, so that the same endpoint listed twice is one endpoint.
            known.emplace(key, _knownDevices.size());
            _knownDevices.push_back(device);
            handleDeviceConnection(device);
            continue;
        }
        KovuUsbDeviceModel& record = _knownDevices[it->second];
        if (record.status == device.status) {
            continue;
        }
        // The whole listing, not only its status: a re-plugged instrument may come back with
        // another drive, and the registry reads its tests from the drive it is told.
        record.updateFromClone(device);
        handleDeviceConnection(record);
    }
}

void KovuCommUsb::Private::handleDeviceConnection(const KovuUsbDeviceModel& device) {
    switch (device.status) {
        case KovuUsbConnectionStatusEnum::discovered:
            _manager->post(KovuUsbConnectCommand{device});
            break;
        case KovuUsbConnectionStatusEnum::disconnected:
            _manager->post(KovuUsbDisconnectCommand{device});
            break;
        case KovuUsbConnectionStatusEnum::connected:
            break;
    }
}

void KovuCommUsb::Private::handleManagerResult(KovuUsbResultModel result) {
    if (auto* data = std::get_if<KovuUsbSerialDataResult>(&result)) {
        emit q->streamData(KovuUsbSerialDataModel{std::move(data->device), std::move(data->data)});
    } else if (auto* success = std::get_if<KovuCommConnectionSuccessResult>(&result)) {
        success->device.status = KovuUsbConnectionStatusEnum::connected;
        emit q->streamDevices(success->device);
        qCInfo(lcUsb).noquote() << "Device connected " + qs(success->device.uniqueKey());
    } else if (auto* failed = std::get_if<KovuCommConnectionFailedResult>(&result)) {
        failed->device.status = KovuUsbConnectionStatusEnum::disconnected;
        qCWarning(lcUsb).noquote() << "Failed to connect to " + qs(failed->device.uniqueKey()) +
                                          " - " + qs(failed->message);
        _accessNotice.handle(*failed);
        emit q->streamDevices(failed->device);
    } else if (auto* closed = std::get_if<KovuCommConnectionClosedResult>(&result)) {
        closed->device.status = KovuUsbConnectionStatusEnum::disconnected;
        qCInfo(lcUsb).noquote() << "Device disconnected " + qs(closed->device.uniqueKey());
        emit q->streamDevices(closed->device);
    }
}

// ---- KovuCommUsb ----

KovuCommUsb& KovuCommUsb::instance() {
    // Lives as long as the process: its worker and timer are never stopped.
    static KovuCommUsb* const single = new KovuCommUsb();
    return *single;
}

void KovuCommUsb::init() {
    instance().start();
}

KovuCommUsb::KovuCommUsb(QObject* parent) : KovuCommUsb(Options{}, parent) {}

KovuCommUsb::KovuCommUsb(Options options, QObject* parent)
    : QObject(parent), _d(std::make_unique<Private>(this, std::move(options))) {}

KovuCommUsb::~KovuCommUsb() = default;

void KovuCommUsb::start() {
    if (_d->started) {
        return;
    }
    _d->started = true;
    try {
        _d->init();
    } catch (...) {
        _d->failure = KovuException::describe(std::current_exception());
        qCWarning(lcUsb).noquote() << "USB link not started:" << qs(_d->failure);
        KovuException::handleCurrent();
    }
}

bool KovuCommUsb::isRunning() const {
    return _d->running;
}

std::string KovuCommUsb::failureReason() const {
    return _d->failure;
}

void KovuCommUsb::send(const KovuUsbSerialDataModel& data) {
    if (_d->_manager == nullptr) {
        return;
    }
    _d->_manager->post(KovuUsbSendDataCommand{data.device.comPort, data.data});
}

std::vector<KovuUsbDeviceModel> KovuCommUsb::getDevices() {
    if (_d->_dylib == nullptr) {
        throw std::logic_error("The USB monitor library is not loaded");
    }
    const std::optional<std::string> text = _d->_dylib->deviceListText();
    if (!text) {
        throw std::runtime_error("The USB monitor library returned no device list");
    }
    return KovuUsbMonitorDecoder::decodeDeviceList(*text);
}

const std::vector<KovuUsbDeviceModel>& KovuCommUsb::knownDevices() const {
    return _d->_knownDevices;
}

}  // namespace zelmor
