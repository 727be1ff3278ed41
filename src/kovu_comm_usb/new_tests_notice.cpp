/*
 * Keeps one standing notice per USB device and moves it from offer to download to opening the
 * saved tests. Changes in the device or test streams run _review, which carries each device's Plug
 * over and calls _offer while its stage is still offering. A click on the notice leads to
 * _download, the service's callback to _downloaded, and a second click to the open callback. The
 * stage in Plug decides which of these steps may still act, so a late or repeated call does
 * nothing.
 */
#include "kovu_comm_usb/new_tests_notice.h"

#include <QPointer>
#include <QTimer>

#include "core/services/test_file_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "kovu_comm_usb/usb_device_service.h"

namespace zelmor {

namespace {

std::string countOf(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

NewTestsNotice::NewTestsNotice(DeviceService& devices, TestFileService& tests, Open open,
                               QObject* parent)
    : NewTestsNotice(devices, tests, AppWrapCubit::instance(), std::move(open), parent) {}

NewTestsNotice::NewTestsNotice(DeviceService& devices, TestFileService& tests,
                               AppWrapCubit& notices, Open open, QObject* parent)
    : QObject(parent), _devices(devices), _tests(tests), _notices(notices), _open(std::move(open)) {
    // A plug-in is seen by the registry; its tests arrive with the drive's reading, published
    // by the registry as it attaches them.
    connect(&_devices, &DeviceService::streamDevices, this, &NewTestsNotice::_review);
    connect(&_tests, &TestFileService::streamTests, this, &NewTestsNotice::_review);
    connect(&NavigationController::instance(), &NavigationController::routeStream, this,
            &NewTestsNotice::_routeChanged);
    // Devices plugged in before this object existed get their offer now instead of at the next
    // stream signal.
    _review();
}

NewTestsNotice::~NewTestsNotice() = default;

// The fallback to the device's own id covers a record without USB data.
std::string NewTestsNotice::noticeId(const DeviceModel& device) {
    return "device.newTests:" + (device.usb ? device.usb->uniqueKey() : device.id);
}

// A test counts as new when it has a path on the device and no local copy. The device's tests
// pointer is dereferenced unchecked, so it must be set.
TestList NewTestsNotice::newTestsOf(const DeviceModel& device) {
    TestList found;
    for (const TestPtr& test : *device.tests) {
        if (!test->pathDevice.empty() && !test->isSavedLocal())
            found.push_back(test);
    }
    return found;
}

// Rebuilds the map from the current device list. Known entries are moved into the new map with
// their stage and last count, so whatever remains in _plugs belongs to devices that are gone. With
// A and B known and B and C listed, B keeps its state, C starts fresh and A's notice is withdrawn.
// The keys serve only for lookup and are not dereferenced, since A's record may no longer exist.
void NewTestsNotice::_review() {
    std::unordered_map<const DeviceModel*, Plug> still;
    for (const DevicePtr& device : _devices.devices()) {
        if (device->connectionMode != DeviceConnectionModeEnum::usb)
            continue;
        auto known = _plugs.find(device.get());
        Plug plug = known != _plugs.end() ? std::move(known->second) : Plug{};
        if (known != _plugs.end())
            _plugs.erase(known);
        // Before its first status the instrument has no serial number and no tests of its own.
        if (plug.stage == Stage::offering && !device->serialNumber.empty())
            _offer(device, plug);
        still.emplace(device.get(), std::move(plug));
    }
    // Unplugged: what was offered can no longer be done.
    for (auto& [device, plug] : _plugs)
        _withdraw(plug);
    _plugs = std::move(still);
}

// Only an open offer is tied to its screen; the notices of a running or completed download stay up
// when the route changes.
void NewTestsNotice::_routeChanged(const QString& route) {
    for (auto& [device, plug] : _plugs) {
        if (plug.stage == Stage::offering && plug.offered > 0 &&
            plug.route != route.toStdString()) {
            // Kept as offered: the same count is not offered again during this plug-in.
            _withdraw(plug);
        }
    }
}

// Acts only when the count differs from the last one offered, so repeated stream signals do not
// show the notice again. From 0, a first count of 3 shows an offer, another 3 does nothing, 2
// shows it again with the new number, and 0 withdraws it.
void NewTestsNotice::_offer(const DevicePtr& device, Plug& plug) {
    const std::size_t count = newTestsOf(*device).size();
    if (count == plug.offered)
        return;
    plug.offered = count;
    plug.id = noticeId(*device);
    plug.route = NavigationController::currentPath();
    if (count == 0) {
        _notices.withdrawNotice(plug.id);
        return;
    }
    const std::string label = UsbDeviceService::deviceLabel(*device);
    const QPointer<NewTestsNotice> self(this);
    // The notice may outlast both the device and this object. Weak references keep the callback
    // from extending the device's life and let a late click end without effect.
    const std::weak_ptr<DeviceModel> weak = device;
    _notices.showNotice(StandingNotice{
        plug.id,
        ResponseStatusModel{ResponseStatusEnum::info,
                            label + (count == 1 ? " tem 1 ensaio que ainda não está no seu "
                                                  "computador"
                                                : " tem " + std::to_string(count) +
                                                      " ensaios que ainda não estão no seu "
                                                      "computador"),
                            KovuExceptionCodesEnum::exceptionDefault},
        "Baixar " + countOf(count, "ensaio novo", "ensaios novos"), [self, weak] {
            // After the card's click has been handled: the card gives way to the next notice.
            QTimer::singleShot(0, self, [self, weak] {
                if (const DevicePtr plugged = weak.lock(); self && plugged)
                    self->_download(plugged);
            });
        }});
}

void NewTestsNotice::_download(const DevicePtr& device) {
    // The call arrives through a timer, so the device may have been unplugged or an earlier click
    // may already have started the download.
    const auto found = _plugs.find(device.get());
    if (found == _plugs.end() || found->second.stage != Stage::offering)
        return;
    Plug& plug = found->second;
    // Exactly what the notice counted when it was clicked.
    plug.tests = newTestsOf(*device);
    // Leaving the offering stage before the download starts keeps _review from making new offers
    // as tests get saved and the count of new ones falls.
    plug.stage = Stage::downloading;
    const std::string label = UsbDeviceService::deviceLabel(*device);
    _notices.showNotice(StandingNotice{
        plug.id,
        ResponseStatusModel{
            ResponseStatusEnum::info,
            "Baixando " + countOf(plug.tests.size(), "ensaio", "ensaios") + " de " + label,
            KovuExceptionCodesEnum::exceptionDefault},
        {},
        {}});
    const QPointer<NewTestsNotice> self(this);
    const std::weak_ptr<DeviceModel> weak = device;
    // The notice itself then says how many were saved and offers to open them: a second card
    // saying the same would only cover the window for its eight seconds.
    _tests.downloadFromDevice(
        plug.tests,
        [self, weak] {
            if (const DevicePtr plugged = weak.lock(); self && plugged)
                self->_downloaded(plugged);
        },
        TestFileService::Told::failuresOnly);
}

// Judges the outcome test by test from the local copies, not from a single overall result. If 5
// tests were taken and 3 are now saved, the notice reports 3 and the open action receives just
// those 3. With none saved, the plug-in is finished and gets no further offer.
void NewTestsNotice::_downloaded(const DevicePtr& device) {
    const auto found = _plugs.find(device.get());
    if (found == _plugs.end() || found->second.stage != Stage::downloading)
        return;
    Plug& plug = found->second;
    TestList saved;
    for (const TestPtr& test : plug.tests) {
        if (test->isSavedLocal())
            saved.push_back(test);
    }
    plug.tests = saved;
    if (saved.empty()) {
        // The download's own notice says what failed.
        plug.stage = Stage::finished;
        _withdraw(plug);
        return;
    }
    plug.stage = Stage::downloaded;
    const QPointer<NewTestsNotice> self(this);
    const std::weak_ptr<DeviceModel> weak = device;
    _notices.showNotice(StandingNotice{
        plug.id,
        ResponseStatusModel{ResponseStatusEnum::success,
                            countOf(saved.size(), "ensaio", "ensaios") + " de " +
                                UsbDeviceService::deviceLabel(*device) +
                                (saved.size() == 1 ? " baixado" : " baixados"),
                            KovuExceptionCodesEnum::exceptionDefault},
        "Abrir", [self, weak] {
            QTimer::singleShot(0, self, [self, weak] {
                const DevicePtr plugged = weak.lock();
                if (!self || !plugged)
                    return;
                // Looked up afresh because _review moves the entries into a new map, which would
                // leave a reference captured earlier dangling.
                const auto at = self->_plugs.find(plugged.get());
                if (at == self->_plugs.end() || at->second.stage != Stage::downloaded)
                    return;
                // Set before the open callback runs, so a second click already queued finds the
                // stage changed and does not open the tests twice.
                at->second.stage = Stage::finished;
                self->_withdraw(at->second);
                self->_open(plugged, at->second.tests);
            });
        }});
}

// The id stays empty until a first offer is made, so a device that never had a notice causes no
// withdrawal. The stage is left to the caller.
void NewTestsNotice::_withdraw(Plug& plug) {
    if (!plug.id.empty())
        _notices.withdrawNotice(plug.id);
}

}  // namespace zelmor
