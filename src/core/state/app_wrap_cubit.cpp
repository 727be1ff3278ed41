/*
 * Publishes alerts, standing notices and the loading overlay to whoever listens. Alerts and
 * loading go through emitState as new states built by copyWith, while notices bypass the state and
 * travel as signals of their own. An alert is set and cleared by two independent timers.
 */
#include "core/state/app_wrap_cubit.h"

#include <QPointer>
#include <QTimer>

namespace zelmor {

AppWrapState AppWrapState::copyWith(Changes changes) const {
    AppWrapState next = *this;
    next.status = AppWrapStatus::initial;
    // Unlike the fields below, this one has no check for being set, so a loading change also
    // clears an alert still in the state.
    next.alertResponse = std::move(changes.alertResponse);
    if (changes.duration) next.duration = *changes.duration;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.loadingMessage) next.loadingMessage = std::move(*changes.loadingMessage);
    next.revision = !revision;
    return next;
}

AppWrapCubit::AppWrapCubit(QObject* parent)
    : Cubit<AppWrapState>(AppWrapState(), parent), _random(std::random_device{}()) {}

AppWrapCubit& AppWrapCubit::instance() {
    // Never destroyed: timers of late alerts may still fire while the program quits.
    static auto* cubit = new AppWrapCubit;
    return *cubit;
}

void AppWrapCubit::alert(const ResponseStatusModel& response) {
    auto record = std::make_shared<const ResponseStatusModel>(response);
    // At least 300 ms, so the reset is due after this call's alert at 100 ms. It can also clear
    // the alert of a second call made 250 ms later, which is set at 350 ms.
    const int resetAfterMs = std::uniform_int_distribution<int>(0, 499)(_random) + 300;
    QTimer::singleShot(100, this, [this, record] {
        emitState(state().copyWith({.alertResponse = record, .duration = 8}));
    });
    QTimer::singleShot(resetAfterMs, this, [this] { emitState(state().copyWith({})); });
}

void AppWrapCubit::showNotice(StandingNotice notice) {
    emit noticeShown(std::make_shared<const StandingNotice>(std::move(notice)));
}

void AppWrapCubit::withdrawNotice(const std::string& id) {
    emit noticeWithdrawn(id);
}

void AppWrapCubit::initLoading(const std::string& message) {
    _loadingMessage = message;
    // Set before emitState, so that a listener asking isLoadingActive() during changed() already
    // gets the new value.
    _isLoading = true;
    emitState(state().copyWith({.isLoading = true, .loadingMessage = message}));
}

void AppWrapCubit::finishLoading() {
    _isLoading = false;
    _loadingMessage.clear();
    emitState(state().copyWith({.isLoading = false}));
}

void NotificationController::alert(const ResponseStatusModel& response) {
    AppWrapCubit::instance().alert(response);
}

}  // namespace zelmor
