/*
 * Supplies what DeviceTestsView needs to list the tests of an instrument that have a copy on this
 * computer. Opening goes through the cubit and deleting through the file service, whose finished
 * signal refreshes the screen.
 */
#include "ui/devices/device_tests_saved_page.h"

#include <QVBoxLayout>

#include "core/extensions/test_list_extension.h"
#include "core/services/test_file_service.h"

namespace zelmor {

DeviceTestsSavedView::DeviceTestsSavedView(DeviceCubit& cubit, TestFileService& tests,
                                           QWidget* parent)
    : DeviceTestsView(cubit, tests, kRoute, "Ensaios baixados", parent) {
    setObjectName("deviceTestsSavedView");
    // A local copy is deleted without a publication of the tests list: show its going at once
    // instead of at the next periodic refresh.
    connect(&_tests, &TestFileService::operationFinished, this, [this] { refreshNow(); });
    startFollowing();
}

// Being connected does not matter here, so the base never needs its unavailable message for this
// screen.
bool DeviceTestsSavedView::listsTestsOf(const DeviceModel&) const { return true; }

QString DeviceTestsSavedView::panelTitle() const {
    return "Todos os ensaios deste dispositivo baixados em seu computador";
}

TestList DeviceTestsSavedView::testsOf(const DeviceModel& device) const {
    return TestListExtension::getSavedLocal(*device.tests);
}

// The device is not used: these actions work on the tests alone.
CustomTestsView::Actions DeviceTestsSavedView::actionsFor(const DevicePtr&) {
    TestFileService* files = &_tests;
    DeviceCubit* cubit = &_cubit;
    CustomTestsView::Actions actions;
    // A single test is wrapped in a list, so it opens by the same path as the ticked ones.
    actions.onViewTest = [cubit](const TestPtr& test) { cubit->handleOpenTests({test}); };
    actions.onOpenSelected = [cubit](const TestList& tests) { cubit->handleOpenTests(tests); };
    actions.onDeleteTest = [files](const TestPtr& test) { files->deleteFromLocal(test); };
    return actions;
}

}  // namespace zelmor
