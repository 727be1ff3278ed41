/*
 * Keeps one slot filled with either a tests panel or a message saying why there is none. On each
 * rebuild the subclass's answers decide which, and the current widget is kept while the device and
 * its tests stay the same, so search, page and ticks survive periodic refreshes.
 */
#include "ui/devices/device_tests_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/styles/styled_label.h"
#include "ui/kit/custom_page_title.h"

namespace zelmor {

DeviceTestsView::DeviceTestsView(DeviceCubit& cubit, TestFileService& tests, std::string route,
                                 const QString& heading, QWidget* parent)
    : DeviceScreenView(cubit, std::move(route), parent), _tests(tests) {
    column()->addWidget(new CustomPageTitle(heading));
    _slot = new QVBoxLayout;
    _slot->setContentsMargins(0, 0, 0, 0);
    column()->addLayout(_slot, 1);
}

void DeviceTestsView::_clear() {
    for (QWidget* old : {static_cast<QWidget*>(_panel), static_cast<QWidget*>(_message)}) {
        if (old == nullptr) continue;
        old->hide();
        // The panel may be inside one of its own actions.
        old->deleteLater();
    }
    // The old widgets live on until the event loop deletes them; forgetting them now keeps the
    // next rebuild from using them.
    _panel = nullptr;
    _message = nullptr;
    _listed.clear();
}

void DeviceTestsView::rebuild(const DeviceCubitState& state) {
    const DevicePtr& device = state.device;
    if (!device) return;
    const bool lists = listsTestsOf(*device);
    if (!lists) {
        if (_message != nullptr && _shownDevice == device) return;
        _clear();
        _shownDevice = device;
        _message = styledLabel(unavailableMessage(),
                               AppTextStyles::normal(QColor(AppColors::secondaryText)));
        _message->setObjectName("testsUnavailable");
        _slot->addWidget(_message, 0, Qt::AlignTop);
        _message->show();
        return;
    }
    const TestList tests = testsOf(*device);
    // Plain pointers, kept only to compare identity and order with the next rebuild.
    std::vector<const TestModel*> listed;
    listed.reserve(tests.size());
    for (const TestPtr& test : tests) listed.push_back(test.get());
    // The panel check matters for an empty list: after a message `_listed` is empty too, so zero
    // tests would match although no panel exists yet.
    if (_panel != nullptr && _shownDevice == device && listed == _listed) {
        // The same tests: only what a row offers may have changed (a download written).
        _panel->refreshRows();
        return;
    }
    _clear();
    _shownDevice = device;
    _listed = std::move(listed);
    _panel = new CustomTestsView(panelTitle(), tests, actionsFor(device));
    _slot->addWidget(_panel);
    _panel->show();
}

}  // namespace zelmor
