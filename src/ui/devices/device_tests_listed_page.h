#pragma once

#include "domain/constants/app_routes.h"

#include "ui/devices/device_tests_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The tests stored on the opened instrument, while it is connected: download one or the ticked
// ones, or delete one from the instrument's memory (after downloading it, when the user asks).
class DeviceTestsListedView : public DeviceTestsView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = AppRoutes::testsListed.data();

    DeviceTestsListedView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr);

    // The delete confirmation: the test is erased from the named instrument, and is lost when
    // it has no copy on this computer.
    static QString deleteQuestionText(const DeviceModel& device, const TestModel& test);

protected:
    bool listsTestsOf(const DeviceModel& device) const override;
    QString unavailableMessage() const override;
    QString panelTitle() const override;
    TestList testsOf(const DeviceModel& device) const override;
    CustomTestsView::Actions actionsFor(const DevicePtr& device) override;
};

using DeviceTestsListedPage = ViewPage<DeviceTestsListedView>;

}  // namespace zelmor
