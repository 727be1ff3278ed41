/*
 * Joins a device screen to the cubit: it builds the scrollable frame, then passes each state first
 * to the scaffold as a status and then to the subclass's rebuild.
 */
#include "ui/devices/device_screen_view.h"

#include <QVBoxLayout>

#include "core/helpers/app_helper.h"
#include "ui/kit/custom_app_scaffold.h"
#include "ui/styles/app_space.h"

namespace zelmor {

DeviceScreenView::DeviceScreenView(DeviceCubit& cubit, std::string route, QWidget* parent)
    : QWidget(parent), _cubit(cubit), _route(std::move(route)) {
    auto* content = new QWidget;
    content->setObjectName("deviceScreenContent");
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(AppSpace::xl);

    _scaffold = new CustomAppScaffold(content, this);
    _scaffold->setContentPadding(QMargins(48, 32, 48, 32));
    _scaffold->setScrollable(true);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(_scaffold);
}

void DeviceScreenView::startFollowing() {
    // The first state is applied without asking canRebuild, so a new screen is filled even before
    // its route is on top.
    _apply();
    connect(&_cubit, &CubitBase::changed, this, [this] {
        if (AppHelper::canRebuild(_route)) _apply();
    });
}

void DeviceScreenView::refreshNow() {
    // When the route is not on top the call is dropped, not kept for later.
    if (AppHelper::canRebuild(_route)) _apply();
}

void DeviceScreenView::_apply() {
    const DeviceCubitState& state = _cubit.state();
    _scaffold->setStatus(state.status);
    rebuild(state);
}

}  // namespace zelmor
