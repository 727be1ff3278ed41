#pragma once

#include <optional>
#include <string>

#include <QTimer>

#include "core/state/cubit.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/device_test_eraser.h"
#include "kovu_comm_usb/new_tests_notice.h"

namespace zelmor {

class TestFileService;

struct DeviceCubitState {
    bool revision = false;
    CubitStateStatusEnum status = CubitStateStatusEnum::initial;
    // The device the user opened (the registry's own record), or none.
    DevicePtr device;
    // The registry's list itself, or none.
    const DeviceList* devices = nullptr;
    std::optional<TestList> openTests;

    struct Changes {
        std::optional<DevicePtr> device;
        std::optional<const DeviceList*> devices;
        std::optional<TestList> openTests;
    };
    // A new state with `status`, the revision inverted and everything not given taken from
    // this one; lists absent here and not given become empty.
    DeviceCubitState copyWith(CubitStateStatusEnum status, Changes changes = {}) const;

    bool operator==(const DeviceCubitState&) const = default;
};

// What the device screens observe: the registry's devices, the device the user opened and the
// tests opened from it. Re-emits every 2 seconds and whenever the tests list is published, so
// screens follow the registry without listening to it themselves.
class DeviceCubit : public Cubit<DeviceCubitState> {
public:
    static constexpr int kUpdateIntervalMs = 2000;

    DeviceCubit(DeviceService& devices, TestFileService& tests, QObject* parent = nullptr);
    ~DeviceCubit() override;

    // Opens a device: its information screen, with a notice when it is only in history.
    void connect(const DevicePtr& device);
    // Opens tests: has their data loaded and goes to the result screen of the device's kind.
    void handleOpenTests(const TestList& tests);
    // Opens tests of `device`, which becomes the opened device, from wherever they are: the
    // ones not yet on the computer are downloaded first (the test file service's download,
    // which never replaces a stored file), then those that have a copy are opened as
    // handleOpenTests does. None opens when none has a copy; the download's notice says why.
    void openTests(const DevicePtr& device, const TestList& tests);
    // Erases a test from the instrument (see DeviceTestEraser), first downloading it when
    // asked; the screens are brought up to date once the instrument has confirmed or the
    // attempt has failed, and then `done` runs.
    void deleteTestOnDevice(const DevicePtr& device, const TestPtr& test, bool downloadFirst,
                            DeviceTestEraser::Done done = {});
    void dispose();

    // The route of the result screen of a kind.
    static std::string resultRoute(DeviceTypeEnum type);

private:
    void _update();

    DeviceService& _service;
    TestFileService& _testFiles;
    DevicePtr _connectedDevice = std::make_shared<DeviceModel>();
    TestList _openTests;
    DeviceTestEraser _eraser;
    NewTestsNotice _newTestsNotice;
    QTimer _timerUpdate;
    QMetaObject::Connection _deviceSubscription;
    QMetaObject::Connection _devicesSubscription;
    QMetaObject::Connection _testsSubscription;
};

}  // namespace zelmor
