#include "kovu_comm_usb/device_test_eraser.h"

#include <filesystem>
#include <system_error>

#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "core/adapters/test_file_adapter.h"
#include "core/helpers/app_helper.h"
#include "core/services/test_file_service.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

namespace fs = std::filesystem;

namespace {

std::string notErased(const TestModel& test) {
    return "Ensaio " + test.name + " não foi excluído do dispositivo";
}

// The command went out but nothing showed that the instrument carried it out: the test is
// still listed as on the instrument, and the notice says no more than is known.
std::string notConfirmed(const TestModel& test) {
    return "O dispositivo não confirmou a exclusão do ensaio " + test.name;
}

// Runs `check` on a pool thread (a drive may be slow to answer) and hands its answer to
// `answer` on the eraser's thread, unless the eraser is gone by then.
void offThread(DeviceTestEraser* eraser, std::function<bool()> check,
               std::function<void(bool)> answer) {
    QPointer<DeviceTestEraser> self(eraser);
    QThreadPool::globalInstance()->start(
        [self, check = std::move(check), answer = std::move(answer)]() mutable {
            const bool result = check();
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(), [answer = std::move(answer), result] { answer(result); },
                Qt::QueuedConnection);
        });
}

}  // namespace

struct DeviceTestEraser::Pending {
    DevicePtr device;
    TestPtr test;
    Done done;
    std::string path;
    std::int64_t countBefore = 0;
    bool countKnown = false;
    int ordinal = 0;
    QElapsedTimer since;
    bool checkingDrive = false;
    bool unconfirmed = false;
    bool finished = false;
};

DeviceTestEraser::DeviceTestEraser(TestFileService& files, QObject* parent)
    : QObject(parent), _files(files) {}

DeviceTestEraser::~DeviceTestEraser() = default;

void DeviceTestEraser::erase(const DevicePtr& device, const TestPtr& test, Done done) {
    auto pending = std::make_shared<Pending>();
    pending->device = device;
    pending->test = test;
    pending->done = std::move(done);
    pending->path = test->pathDevice;
    pending->countBefore = device->testsNumber;
    pending->countKnown = device->hasLoadUsbData;
    pending->ordinal = _inFlight[device.get()]++;
    if (!device->isConnected()) {
        _finish(pending, false);
        return;
    }
    if (pending->path.empty()) {
        _send(pending);
        return;
    }
    // The command names a test number only. Just after a re-plug, before the drive's scan ends,
    // the list can still show a recording that the instrument has since replaced under the same
    // number: the drive's file must still hold the listed recording, or the command would erase
    // another test.
    const fs::path log = pending->path;
    const std::string recording = test->getIdTestRecording();
    offThread(
        this,
        [log, recording] {
            try {
                return TestFileAdapter::readHeadFromFile(log)->getIdTestRecording() == recording;
            } catch (...) {
                return false;
            }
        },
        [this, pending](bool same) {
            if (!same) {
                _finish(pending, false);
                return;
            }
            _send(pending);
        });
}

void DeviceTestEraser::_send(const std::shared_ptr<Pending>& pending) {
    const DevicePtr& device = pending->device;
    if (!device->isConnected()) {
        _finish(pending, false);
        return;
    }
    QPointer<DeviceTestEraser> self(this);
    try {
        UsbDeviceService::deleteTest(*device, *pending->test, [self, pending](bool sent) {
            if (!self)
                return;
            if (!sent) {
                self->_finish(pending, false);
                return;
            }
            pending->since.start();
            self->_check(pending);
        });
    } catch (...) {
        KovuException::handleCurrent();
        _finish(pending, false);
    }
}

void DeviceTestEraser::_check(const std::shared_ptr<Pending>& pending) {
    if (pending->finished)
        return;
    const DeviceModel& device = *pending->device;
    if (pending->countKnown &&
        device.testsNumber <= pending->countBefore - (pending->ordinal + 1)) {
        _finish(pending, true);
        return;
    }
    if (pending->since.elapsed() >= kConfirmTimeout.count()) {
        pending->unconfirmed = true;
        _finish(pending, false);
        return;
    }
    if (!pending->path.empty() && !pending->checkingDrive) {
        pending->checkingDrive = true;
        const fs::path log = pending->path;
        offThread(
            this,
            [log] {
                // An unplugged drive takes the log with it: only a drive that is still there
                // and lacks the log says that the instrument erased it.
                std::error_code error;
                return fs::is_directory(log.parent_path(), error) && !fs::exists(log, error) &&
                       !error;
            },
            [this, pending](bool gone) {
                pending->checkingDrive = false;
                if (gone && !pending->finished)
                    _finish(pending, true);
            });
    }
    QTimer::singleShot(kCheckInterval, this, [this, pending] { _check(pending); });
}

void DeviceTestEraser::_finish(const std::shared_ptr<Pending>& pending, bool erased) {
    if (pending->finished)
        return;
    pending->finished = true;
    const auto inFlight = _inFlight.find(pending->device.get());
    if (inFlight != _inFlight.end() && --inFlight->second <= 0)
        _inFlight.erase(inFlight);
    if (erased) {
        pending->test->pathDevice.clear();
        AppHelper::displayAlertSuccess("Ensaio " + pending->test->name + " excluído com sucesso");
    } else {
        AppHelper::displayAlertError(pending->unconfirmed ? notConfirmed(*pending->test)
                                                          : notErased(*pending->test));
    }
    if (pending->done)
        pending->done(erased);
}

void DeviceTestEraser::downloadAndErase(const DevicePtr& device, const TestPtr& test, Done done) {
    if (test->isSavedLocal()) {
        _eraseAfterCopy(device, test, std::move(done));
        return;
    }
    struct Download {
        QElapsedTimer since;
        bool finishedOnce = false;
        QMetaObject::Connection finished;
        std::function<void()> check;
    };
    // The pending timer holds the state; the state's own parts refer to it weakly.
    auto download = std::make_shared<Download>();
    const std::weak_ptr<Download> weak = download;
    download->since.start();
    download->finished = connect(&_files, &TestFileService::operationFinished, this, [weak] {
        if (const auto alive = weak.lock())
            alive->finishedOnce = true;
    });
    download->check = [this, weak, device, test, done = std::move(done)]() mutable {
        const auto state = weak.lock();
        const bool copied = test->isSavedLocal();
        // A download that ended without a copy, or never ends, erases nothing.
        const bool failed = !copied && ((state->finishedOnce && !_files.isBusy()) ||
                                        state->since.elapsed() >= kDownloadTimeout.count());
        if (!copied && !failed) {
            QTimer::singleShot(kCheckInterval, this, [state] { state->check(); });
            return;
        }
        disconnect(state->finished);
        if (copied) {
            _eraseAfterCopy(device, test, std::move(done));
            return;
        }
        AppHelper::displayAlertError(notErased(*test));
        if (done)
            done(false);
    };
    _files.downloadFromDevice({test});
    QTimer::singleShot(kCheckInterval, this, [download] { download->check(); });
}

void DeviceTestEraser::_eraseAfterCopy(const DevicePtr& device, const TestPtr& test, Done done) {
    const fs::path copy = test->pathLocal;
    const fs::path original = test->pathDevice;
    offThread(
        this,
        [copy, original] {
            // The copy must be all there before the only other one goes.
            std::error_code error;
            const auto copySize = fs::file_size(copy, error);
            if (error)
                return false;
            const auto originalSize = fs::file_size(original, error);
            return !error && copySize == originalSize;
        },
        [this, device, test, done = std::move(done)](bool whole) mutable {
            if (whole) {
                erase(device, test, std::move(done));
                return;
            }
            AppHelper::displayAlertError(notErased(*test));
            if (done)
                done(false);
        });
}

}  // namespace zelmor
