/*
 * Supplies what DeviceTestsView needs to list the tests held by a connected instrument. The base
 * decides when to build a panel; this class chooses the tests and wires the panel's actions to the
 * file service for downloads and to the cubit for deleting and opening. When a file operation or a
 * deletion finishes, the screen is refreshed from the current state.
 */
#include "ui/devices/device_tests_listed_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/test_list_extension.h"
#include "core/services/test_file_service.h"
#include "kovu_comm_usb/usb_device_service.h"

namespace zelmor {

DeviceTestsListedView::DeviceTestsListedView(DeviceCubit& cubit, TestFileService& tests,
                                             QWidget* parent)
    : DeviceTestsView(cubit, tests, kRoute, "Ensaios no dispositivo", parent) {
    setObjectName("deviceTestsListedView");
    // A download written takes its row's "Baixar ensaio" away at once, not at the next
    // periodic refresh.
    connect(&_tests, &TestFileService::operationFinished, this, [this] { refreshNow(); });
    // Called here and not in the base constructor, because rebuild uses the overrides of this
    // class, which virtual calls do not reach while the base is still being constructed.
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

QString DeviceTestsListedView::deleteQuestionText(const DeviceModel& device,
                                                  const TestModel& test) {
    QString text = QStringLiteral(
                       "Tem certeza que deseja excluir este ensaio do dispositivo %1? Ele será "
                       "apagado da memória do dispositivo.")
                       .arg(QString::fromStdString(UsbDeviceService::deviceLabel(device)));
    // The same test decides offerDownloadFirst in actionsFor, so a test with no local copy gets
    // both this warning and the offer to download it first, and one already saved gets neither.
    if (!test.isSavedLocal()) {
        text += QStringLiteral(
            " Este ensaio ainda não foi baixado para o seu computador e será perdido.");
    }
    return text;
}

CustomTestsView::Actions DeviceTestsListedView::actionsFor(const DevicePtr& device) {
    // A deletion may finish after the user has left the screen; the QPointer is null by then and
    // the refresh is skipped. The service and the cubit are held as plain pointers and must
    // outlive the panel.
    QPointer<DeviceTestsListedView> self(this);
    TestFileService* files = &_tests;
    DeviceCubit* cubit = &_cubit;
    CustomTestsView::Actions actions;
    // The row stays until the instrument confirms; then the refresh drops it.
    const auto erase = [self, cubit, device](const TestPtr& test, bool downloadFirst) {
        // The result is ignored: whether the deletion worked or not, the refresh reads the records
        // again and the rows follow them.
        cubit->deleteTestOnDevice(device, test, downloadFirst, [self](bool) {
            if (self)
                self->refreshNow();
        });
    };
    actions.onDeleteTest = [erase](const TestPtr& test) { erase(test, false); };
    actions.onDownloadAndDeleteTest = [erase](const TestPtr& test) { erase(test, true); };
    actions.deleteQuestion = [device](const TestModel& test) {
        return CustomTestTableCard::DeleteQuestion{
            .title = QStringLiteral("Excluir ensaio do dispositivo?"),
            .message = deleteQuestionText(*device, test),
            .offerDownloadFirst = !test.isSavedLocal(),
        };
    };
    actions.onDownloadTest = [files](const TestPtr& test) { files->downloadFromDevice({test}); };
    actions.onDownloadSelected = [files](const TestList& tests) {
        files->downloadFromDevice(tests);
    };
    // Opening from the instrument downloads first what the computer does not have yet.
    actions.onOpenSelected = [cubit, device](const TestList& tests) {
        cubit->openTests(device, tests);
    };
    // onViewTest stays empty, so rows here offer no view action.
    return actions;
}

}  // namespace zelmor
