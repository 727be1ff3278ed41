/*
 * Moves through the window's pages as a stack of route paths. to and toDispose record the route,
 * change the stack and emit stackChanged at once, then hand the route to _publish for a later
 * routeStream; pop only shortens the stack and emits stackChanged.
 */
#include "core/state/navigation_controller.h"

namespace zelmor {

NavigationController::NavigationController() = default;

NavigationController& NavigationController::instance() {
    static auto* controller = new NavigationController;
    return *controller;
}

std::string NavigationController::currentPath() { return instance()._stack.back(); }

bool NavigationController::isInSameRoute(const std::string& route) {
    return instance()._route == route;
}

void NavigationController::to(const std::string& route) {
    NavigationController& self = instance();
    if (route == currentPath()) return;
    // The route is remembered before the page is built, so the new page already sees itself
    // as current (the sidebar highlights by it).
    self._route = route;
    self._stack.push_back(route);
    emit self.stackChanged();
    self._publish(route);
}

void NavigationController::toDispose(const std::string& route) {
    NavigationController& self = instance();
    if (route == currentPath()) return;
    self._route = route;
    self._stack.assign(1, route);
    emit self.stackChanged();
    self._publish(route);
}

void NavigationController::pop() {
    // Keeps at least one route on the stack, which currentPath relies on when it calls back().
    if (_stack.size() < 2) return;
    _stack.pop_back();
    emit stackChanged();
}

void NavigationController::_publish(const std::string& route) {
    _route = route;
    const QString text = QString::fromStdString(route);
    // Queued, so routeStream goes out from the event loop after the current call has returned; the
    // text is captured by value because route may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, text] { emit routeStream(text); }, Qt::QueuedConnection);
}

}  // namespace zelmor
