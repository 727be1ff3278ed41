#pragma once

#include "domain/constants/app_routes.h"

#include <string>
#include <vector>

#include <QObject>
#include <QString>

namespace zelmor {

// The page stack of the window, by route path, and the only way to move through it. The window
// shows the page of the top route; state holders navigate without knowing about widgets.
// User-interface thread only.
class NavigationController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kInitialRoute = AppRoutes::loading.data();

    static NavigationController& instance();

    // Pushes the route, remembers and publishes it; the current route itself does nothing.
    static void to(const std::string& route);
    // Replaces the whole stack with the route unless it is the current one (the pages left
    // behind are disposed); then remembers and publishes it.
    static void toDispose(const std::string& route);
    // The last route navigated to through this controller.
    static bool isInSameRoute(const std::string& route);

    // The route of the page on top.
    static std::string currentPath();
    const std::vector<std::string>& stack() const { return _stack; }
    // Leaves the top page (the window's back gesture); the first page stays.
    void pop();

signals:
    // Every route navigated to, delivered asynchronously (routeStream).
    void routeStream(const QString& route);
    // The stack changed; the window shows the new top page.
    void stackChanged();

private:
    NavigationController();
    void _publish(const std::string& route);

    std::vector<std::string> _stack{kInitialRoute};
    std::string _route = kInitialRoute;
};

}  // namespace zelmor
