#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <QObject>

#include "kovu_comm_usb/device_service.h"

namespace zelmor {

class AppWrapCubit;
class TestFileService;

// What a plugged instrument offers at once: when it holds tests the computer does not have yet,
// a standing notice names them and offers "Baixar N ensaios novos", which downloads exactly
// those through the test file service; the notice then offers "Abrir", which opens them on the
// result screen. One offer per plug-in: it goes when the instrument is unplugged, when its
// tests reach the computer another way, or when the user moves to another screen (the offer is
// about the moment of the plug-in, and must not stay over the screens' own buttons; the
// instrument's tab still offers the same), and a later plug-in offers again.
class NewTestsNotice : public QObject {
public:
    using Open = std::function<void(const DevicePtr& device, const TestList& tests)>;

    NewTestsNotice(DeviceService& devices, TestFileService& tests, Open open,
                   QObject* parent = nullptr);
    NewTestsNotice(DeviceService& devices, TestFileService& tests, AppWrapCubit& notices, Open open,
                   QObject* parent = nullptr);
    ~NewTestsNotice() override;

    // The notice's id for a device (its endpoint's key).
    static std::string noticeId(const DeviceModel& device);
    // The tests on the instrument's drive that have no copy on the computer.
    static TestList newTestsOf(const DeviceModel& device);

private:
    enum class Stage { offering, downloading, downloaded, finished };
    struct Plug {
        Stage stage = Stage::offering;
        std::string id;
        // While offering: how many were offered last (0: none yet). Afterwards: the tests taken.
        std::size_t offered = 0;
        TestList tests;
        // The screen the offer was made on; leaving it withdraws the offer.
        std::string route;
    };

    void _review();
    void _routeChanged(const QString& route);
    void _offer(const DevicePtr& device, Plug& plug);
    void _download(const DevicePtr& device);
    void _downloaded(const DevicePtr& device);
    void _withdraw(Plug& plug);

    DeviceService& _devices;
    TestFileService& _tests;
    AppWrapCubit& _notices;
    Open _open;
    // The plugged devices, by record.
    std::unordered_map<const DeviceModel*, Plug> _plugs;
};

}  // namespace zelmor
