/*
 * Keeps the opened device and its opened tests, and publishes them with the registry's device list
 * as one state. Opening tests flows one way: openTests sets the device, gets missing copies and
 * hands the saved tests to handleOpenTests, which filters, emits and navigates. handleOpenTests
 * takes the kind and route from _connectedDevice, so the device must be set before it runs.
 */
#include "kovu_comm_usb/device_cubit.h"

#include <QPointer>

#include "domain/constants/app_routes.h"
#include "domain/enums/device_kind.h"

#include "core/helpers/app_helper.h"
#include "core/services/test_file_service.h"
#include "core/state/navigation_controller.h"

namespace zelmor {

DeviceCubitState DeviceCubitState::copyWith(CubitStateStatusEnum nextStatus,
                                            Changes changes) const {
    DeviceCubitState next = *this;
    // Device records and the registry's list change in place, so their pointers compare equal
    // after a change; the flipped flag makes each new state differ from its predecessor.
    next.revision = !revision;
    next.status = nextStatus;
    // This tests the optional, not the pointer inside it: a given null device replaces the old
    // one.
    if (changes.device) next.device = *changes.device;
    if (changes.devices) next.devices = *changes.devices;
    // A given empty list also counts as given and clears the previous tests.
    if (changes.openTests) {
        next.openTests = std::move(changes.openTests);
    } else if (!next.openTests) {
        next.openTests = TestList();
    }
    return next;
}

DeviceCubit::DeviceCubit(DeviceService& devices, TestFileService& tests, QObject* parent)
    : Cubit<DeviceCubitState>(DeviceCubitState(), parent),
      _service(devices),
      _testFiles(tests),
      _eraser(tests),
      _newTestsNotice(devices, tests, [this](const DevicePtr& device, const TestList& opened) {
          openTests(device, opened);
      }) {
    _timerUpdate.setInterval(kUpdateIntervalMs);
    QObject::connect(&_timerUpdate, &QTimer::timeout, this, &DeviceCubit::_update);
    _timerUpdate.start();
    // Registry changes reach the screens through the periodic re-emission.
    _deviceSubscription = QObject::connect(&_service, &DeviceService::streamDevice, this, [] {});
    _devicesSubscription = QObject::connect(&_service, &DeviceService::streamDevices, this, [] {});
    _testsSubscription =
        QObject::connect(&_testFiles, &TestFileService::streamTests, this, &DeviceCubit::_update);
    // Gives the screens a state at once instead of after the first 2000 ms interval.
    _update();
}

DeviceCubit::~DeviceCubit() { dispose(); }

// May run twice, explicitly and then from the destructor: stopping a stopped timer or dropping a
// dead connection does nothing.
void DeviceCubit::dispose() {
    _timerUpdate.stop();
    QObject::disconnect(_deviceSubscription);
    QObject::disconnect(_devicesSubscription);
    QObject::disconnect(_testsSubscription);
}

void DeviceCubit::_update() {
    emitState(state().copyWith(CubitStateStatusEnum::initial, {.device = _connectedDevice,
                                                                .devices = &_service.devices(),
                                                                .openTests = _openTests}));
}

void DeviceCubit::connect(const DevicePtr& device) {
    _connectedDevice = device;
    _update();
    if (device->connectionMode == DeviceConnectionModeEnum::history) {
        AppHelper::displayAlertInfo(
            "Dispositivo em modo histórico. Algumas funcionalidades não estão disponíveis");
    }
    NavigationController::to(std::string(AppRoutes::deviceInfo));
}

std::string DeviceCubit::resultRoute(DeviceTypeEnum type) {
    return std::string(deviceKind(type).resultRoute);
}

void DeviceCubit::handleOpenTests(const TestList& tests) {
    _openTests.clear();
    _service.loadDeviceTests(tests);
    // Passes no changes, so this loading state still carries the previously opened tests until the
    // _update below.
    emitState(state().copyWith(CubitStateStatusEnum::loading));
    // Only tests of the opened device's kind can be shown on its result screen.
    for (const TestPtr& test : tests) {
        if (test && test->kind() == _connectedDevice->type) _openTests.push_back(test);
    }
    _update();
    NavigationController::to(resultRoute(_connectedDevice->type));
}

void DeviceCubit::openTests(const DevicePtr& device, const TestList& tests) {
    if (!device)
        return;
    _connectedDevice = device;
    TestList missing;
    for (const TestPtr& test : tests) {
        if (test && !test->isSavedLocal())
            missing.push_back(test);
    }
    const QPointer<DeviceCubit> self(this);
    // Captures device and tests by value because a download can finish after the caller's
    // references have ended.
    const auto openSaved = [self, device, tests] {
        // Another device may have been opened while the copies were written.
        if (!self || self->_connectedDevice != device)
            return;
        TestList saved;
        for (const TestPtr& test : tests) {
            // Asked again after the download: of five tests with two missing, if one download
            // fails, four open.
            if (test && test->isSavedLocal())
                saved.push_back(test);
        }
        if (!saved.empty())
            self->handleOpenTests(saved);
    };
    if (missing.empty()) {
        openSaved();
        return;
    }
    _update();
    _testFiles.downloadFromDevice(missing, openSaved);
}

void DeviceCubit::deleteTestOnDevice(const DevicePtr& device, const TestPtr& test,
                                     bool downloadFirst, DeviceTestEraser::Done done) {
    // Capturing plain this relies on _eraser being a member, whose delayed steps end with it.
    auto finished = [this, done = std::move(done)](bool erased) {
        _update();
        if (done)
            done(erased);
    };
    if (downloadFirst) {
        _eraser.downloadAndErase(device, test, std::move(finished));
    } else {
        _eraser.erase(device, test, std::move(finished));
    }
}

}  // namespace zelmor
