#include "kovu_comm_usb/kovu_comm_usb.h"

#include <algorithm>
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
    void handleFailure(KovuCommConnectionFailedResult& failed);
    void scheduleRetry(const std::string& key);
    void attemptRetry(const std::string& key, std::uint64_t generation);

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
    // The endpoints of the last poll that the monitor does not call disconnected, by uniqueKey:
    // a port is retried only while its endpoint is among them.
    std::map<std::string, KovuUsbDeviceModel> _listed;
    // Ports waiting to be opened again after a failure, by uniqueKey. An entry lives from the
    // first failure to the next success or until the endpoint leaves the listing; failures of
    // the attempts in between are not published again (the registry already shows the
    // instrument as disconnected).
    struct Retry {
        std::chrono::milliseconds pause{0};
        std::uint64_t generation = 0;
    };
    std::map<std::string, Retry> _retries;
    std::uint64_t _nextRetryGeneration = 0;
    std::map<std::uint64_t, SendHandler> _pendingSends;
    std::uint64_t _nextSendId = 0;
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
    _listed.clear();
    for (const KovuUsbDeviceModel& device : getFilteredDevices(devices)) {
        if (device.status != KovuUsbConnectionStatusEnum::disconnected) {
            _listed.emplace(device.uniqueKey(), device);
        }
    }
    for (auto it = _retries.begin(); it != _retries.end();) {
        if (_listed.contains(it->first)) {
            ++it;
        } else {
            qCInfo(lcUsb).noquote() << "No longer listed, not retried: " + qs(it->first);
            it = _retries.erase(it);
        }
    }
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
    } else if (auto* sent = std::get_if<KovuUsbSendDataResult>(&result)) {
        const auto handler = _pendingSends.find(sent->id);
        if (handler == _pendingSends.end()) {
            return;
        }
        const SendHandler done = std::move(handler->second);
        _pendingSends.erase(handler);
        if (!sent->outcome.delivered) {
            qCWarning(lcUsb).noquote()
                << "Not sent to " + qs(sent->comPort) + " - " + qs(sent->outcome.error);
        }
        done(sent->outcome);
    } else if (auto* success = std::get_if<KovuCommConnectionSuccessResult>(&result)) {
        _retries.erase(success->device.uniqueKey());
        success->device.status = KovuUsbConnectionStatusEnum::connected;
        emit q->streamDevices(success->device);
        qCInfo(lcUsb).noquote() << "Device connected " + qs(success->device.uniqueKey());
    } else if (auto* failed = std::get_if<KovuCommConnectionFailedResult>(&result)) {
        handleFailure(*failed);
    } else if (auto* closed = std::get_if<KovuCommConnectionClosedResult>(&result)) {
        _retries.erase(closed->device.uniqueKey());
        closed->device.status = KovuUsbConnectionStatusEnum::disconnected;
        qCInfo(lcUsb).noquote() << "Device disconnected " + qs(closed->device.uniqueKey());
        emit q->streamDevices(closed->device);
    }
}

void KovuCommUsb::Private::handleFailure(KovuCommConnectionFailedResult& failed) {
    const std::string key = failed.device.uniqueKey();
    failed.device.status = KovuUsbConnectionStatusEnum::disconnected;
    qCWarning(lcUsb).noquote() << "Failed to connect to " + qs(key) + " - " + qs(failed.message);
    _accessNotice.handle(failed);
    const bool retrying = _retries.contains(key);
    if (failed.accessDenied) {
        // Only the user can put that right; the next plug tries again.
        _retries.erase(key);
    } else if (retrying) {
        Retry& retry = _retries[key];
        retry.pause = std::min(retry.pause * 2, options.retryPauseLimit);
        scheduleRetry(key);
    } else if (_listed.contains(key)) {
        _retries[key].pause = options.firstRetryPause;
        scheduleRetry(key);
    }
    if (!retrying) {
        emit q->streamDevices(failed.device);
    }
}

void KovuCommUsb::Private::scheduleRetry(const std::string& key) {
    Retry& retry = _retries[key];
    retry.generation = ++_nextRetryGeneration;
    qCInfo(lcUsb).noquote() << "Retrying " + qs(key) + " in" << retry.pause.count() << "ms";
    QTimer::singleShot(retry.pause, q, [this, key, generation = retry.generation] {
        attemptRetry(key, generation);
    });
}

void KovuCommUsb::Private::attemptRetry(const std::string& key, std::uint64_t generation) {
    const auto retry = _retries.find(key);
    if (retry == _retries.end() || retry->second.generation != generation) {
        return;  // opened, gone from the listing, or superseded meanwhile
    }
    const auto listed = _listed.find(key);
    if (listed == _listed.end()) {
        _retries.erase(retry);
        return;
    }
    // As listed now: a re-plugged instrument may have come back with another drive.
    _manager->post(KovuUsbConnectCommand{listed->second});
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

void KovuCommUsb::send(const KovuUsbSerialDataModel& data, SendHandler done) {
    if (_d->_manager == nullptr) {
        if (done) {
            // Answered later, as when the link runs, so callers see one order of events.
            QTimer::singleShot(0, this, [done = std::move(done)] {
                done(KovuUsbSendOutcome{false, "The USB link is not running"});
            });
        }
        return;
    }
    std::uint64_t id = 0;
    if (done) {
        id = ++_d->_nextSendId;
        _d->_pendingSends.emplace(id, std::move(done));
    }
    _d->_manager->post(KovuUsbSendDataCommand{data.device.comPort, data.data, id});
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
