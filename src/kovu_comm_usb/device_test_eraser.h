#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include <QObject>

#include "domain/models/test_model.h"
#include "kovu_comm_usb/device_service.h"

namespace zelmor {

class TestFileService;

// Erases tests from an instrument's memory and reports it only once the instrument has done
// it. The delete command carries no answer, so the instrument's word is what it shows
// afterwards: the test's log gone from its drive (the drive itself still there), or its test
// count lowered in a status packet. Until then the test stays listed as on the instrument; when
// neither comes within kConfirmTimeout a notice says that the instrument did not confirm it,
// and when the command could not be sent, that the test was not erased. User-interface thread
// only.
class DeviceTestEraser : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(bool erased)>;

    static constexpr std::chrono::milliseconds kConfirmTimeout{6000};
    static constexpr std::chrono::milliseconds kCheckInterval{250};
    // How long a download may take before "Baixar e excluir" gives up on it.
    static constexpr std::chrono::milliseconds kDownloadTimeout{120000};

    explicit DeviceTestEraser(TestFileService& files, QObject* parent = nullptr);
    ~DeviceTestEraser() override;

    // Sends the delete command and waits for the instrument: on its confirmation the test's
    // `pathDevice` is cleared and "Ensaio … excluído com sucesso" shown; otherwise the failure
    // notice. `done` follows either.
    void erase(const DevicePtr& device, const TestPtr& test, Done done = {});
    // Downloads the test first and erases it only once its local copy is written whole (there,
    // and as long as the instrument's own); a download that fails erases nothing.
    void downloadAndErase(const DevicePtr& device, const TestPtr& test, Done done = {});

private:
    struct Pending;

    void _send(const std::shared_ptr<Pending>& pending);
    void _check(const std::shared_ptr<Pending>& pending);
    void _finish(const std::shared_ptr<Pending>& pending, bool erased);
    void _eraseAfterCopy(const DevicePtr& device, const TestPtr& test, Done done);

    TestFileService& _files;
    // Deletions sent and not yet confirmed, per instrument: a lowered test count confirms as
    // many deletions as it went down, oldest first.
    std::unordered_map<const DeviceModel*, int> _inFlight;
};

}  // namespace zelmor
