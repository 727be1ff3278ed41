#include "ui/devices/device_tests_listed_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/test_list_extension.h"
#include "core/helpers/app_helper.h"
#include "core/services/test_file_service.h"
#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

DeviceTestsListedView::DeviceTestsListedView(DeviceCubit& cubit, TestFileService& tests,
                                             QWidget* parent)
    : DeviceTestsView(cubit, tests, kRoute, "Ensaios no dispositivo", parent) {
    setObjectName("deviceTestsListedView");
    startFollowing();
}

bool DeviceTestsListedView::listsTestsOf(const DeviceModel& device) const {
    return device.isConnected();
}

QString DeviceTestsListedView::unavailableMessage() const {
    return "Conecte o dispositivo para visualizar os ensaios";
}

QString DeviceTestsListedView::panelTitle() const { return "Todos os ensaios no dispositivo"; }

TestList DeviceTestsListedView::testsOf(const DeviceModel& device) const {
    return TestListExtension::getSavedDevice(*device.tests);
}

CustomTestsView::Actions DeviceTestsListedView::actionsFor(const DevicePtr& device) {
    QPointer<DeviceTestsListedView> self(this);
    TestFileService* files = &_tests;
    CustomTestsView::Actions actions;
    actions.onDeleteTest = [self, device](const TestPtr& test) {
        // Unplugged since the list was drawn: nothing to send to; the refresh shows why.
        if (device->isConnected()) {
            try {
                UsbDeviceService::deleteTest(*device, *test);
                AppHelper::displayAlertSuccess("Ensaio " + test->name + " excluído com sucesso");
            } catch (...) {
                KovuException::handleCurrent();
            }
        }
        // The test left the instrument's list the moment the command went out.
        if (self) self->refreshNow();
    };
    actions.onDownloadTest = [files](const TestPtr& test) { files->downloadFromDevice({test}); };
    actions.onDownloadSelected = [files](const TestList& tests) {
        files->downloadFromDevice(tests);
    };
    return actions;
}

}  // namespace zelmor
