#include "ui/shell/route_table.h"

#include <QLoggingCategory>
#include <QString>

#include "ui/shell/app_status_loading_page.h"
#include "ui/shell/placeholder_page.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcRoutes, "zelmor.routes")

namespace {
struct RouteScreen {
    const char* route;
    const char* screen;
};

// The routes below the shell, with the screen each one shows.
constexpr RouteScreen kRouteScreens[] = {
    {"/app/home", "DeviceHomePage"},
    {"/app/devices/", "SidebarWrapView"},
    {"/app/devices/info", "DeviceInfoPage"},
    {"/app/devices/tests/listed", "DeviceTestsListedPage"},
    {"/app/devices/tests/saved", "DeviceTestsSavedPage"},
    {"/app/devices/megohmmeter/test/result", "DeviceMegohmmeterTestResultPage"},
    {"/app/devices/megohmmeter/report/create", "DeviceMegohmmeterReportCreatePage"},
    {"/app/devices/microohmmeter/test/result", "DeviceMicroohmmeterTestResultPage"},
    {"/app/devices/microohmmeter/report/create", "DeviceMicroohmmeterReportCreatePage"},
    {"/app/devices/milliohmmeter/test/result", "DeviceMilliohmmeterTestResultPage"},
    {"/app/devices/milliohmmeter/report/create", "DeviceMilliohmmeterReportCreatePage"},
    {"/app/devices/ground-meter/test/result", "DeviceGroundMeterTestResultPage"},
    {"/app/devices/ground-meter/report/create", "DeviceGroundMeterReportCreatePage"},
    {"/app/devices/ttr/test/result", "DeviceTtrTestResultPage"},
    {"/app/devices/ttr/report/create", "DeviceTtrReportCreatePage"},
};
}  // namespace

RouteTable RouteTable::standard() {
    RouteTable table;
    table.set("/status/loading", [] { return new AppStatusLoadingPage; });
    for (const RouteScreen& entry : kRouteScreens) {
        const QString route = QString::fromLatin1(entry.route);
        const QString screen = QString::fromLatin1(entry.screen);
        table.set(entry.route, [route, screen] { return new PlaceholderPage(route, screen); });
    }
    return table;
}

void RouteTable::set(const std::string& route, Factory factory) {
    _factories[route] = std::move(factory);
}

bool RouteTable::contains(const std::string& route) const {
    return _factories.contains(route);
}

QWidget* RouteTable::create(const std::string& route) const {
    const auto found = _factories.find(route);
    if (found == _factories.end()) {
        qCWarning(lcRoutes).noquote() << "no page for route" << QString::fromStdString(route);
        return new PlaceholderPage(QString::fromStdString(route),
                                   QStringLiteral("Página não encontrada"));
    }
    return found->second();
}

bool RouteTable::isInstrumentScreen(const std::string& route) {
    return route == "/app/devices/info" || route == "/app/devices/tests/listed" ||
           route == "/app/devices/tests/saved";
}

bool RouteTable::fadesIn(const std::string& route, const std::string& fromRoute) {
    if (route == "/status/loading" || route.ends_with("/test/result") ||
        route.ends_with("/report/create"))
        return true;
    return isInstrumentScreen(route) && !isInstrumentScreen(fromRoute);
}

std::vector<std::string> RouteTable::routes() const {
    std::vector<std::string> all;
    for (const auto& [route, factory] : _factories)
        all.push_back(route);
    return all;
}

}  // namespace zelmor
