#pragma once

#include "domain/constants/app_routes.h"

#include "ui/devices/device_tests_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The opened instrument's tests downloaded to this computer, for connected and remembered
// instruments alike: open one or the ticked ones, or delete a local copy.
class DeviceTestsSavedView : public DeviceTestsView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = AppRoutes::testsSaved.data();

    DeviceTestsSavedView(DeviceCubit& cubit, TestFileService& tests, QWidget* parent = nullptr);

protected:
    bool listsTestsOf(const DeviceModel& device) const override;
    QString panelTitle() const override;
    TestList testsOf(const DeviceModel& device) const override;
    CustomTestsView::Actions actionsFor(const DevicePtr& device) override;
};

using DeviceTestsSavedPage = ViewPage<DeviceTestsSavedView>;

}  // namespace zelmor
