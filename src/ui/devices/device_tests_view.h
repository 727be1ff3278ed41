#pragma once

#include <vector>

#include "ui/devices/custom_tests_view.h"
#include "ui/devices/device_screen_view.h"

class QLabel;
class QVBoxLayout;

namespace zelmor {

class TestFileService;

// What the two test screens share: a heading, then the panel of the opened instrument's tests,
// or a message when the instrument cannot offer them. The panel is made afresh whenever the
// tests it lists change (one more, one less, another one), and kept otherwise, so the user's
// search, page and ticks survive the periodic refresh.
class DeviceTestsView : public DeviceScreenView {
    Q_OBJECT

public:
    // Null while the message is shown.
    CustomTestsView* panel() const { return _panel; }
    // Null while the panel is shown.
    QLabel* messageLabel() const { return _message; }

protected:
    DeviceTestsView(DeviceCubit& cubit, TestFileService& tests, std::string route,
                    const QString& heading, QWidget* parent);

    // Whether the device's tests are listed; otherwise `unavailableMessage` is shown.
    virtual bool listsTestsOf(const DeviceModel& device) const = 0;
    virtual QString unavailableMessage() const { return {}; }
    virtual QString panelTitle() const = 0;
    virtual TestList testsOf(const DeviceModel& device) const = 0;
    virtual CustomTestsView::Actions actionsFor(const DevicePtr& device) = 0;

    void rebuild(const DeviceCubitState& state) override;

    TestFileService& _tests;

private:
    void _clear();

    QVBoxLayout* _slot = nullptr;
    CustomTestsView* _panel = nullptr;
    QLabel* _message = nullptr;
    DevicePtr _shownDevice;
    std::vector<const TestModel*> _listed;
};

}  // namespace zelmor
