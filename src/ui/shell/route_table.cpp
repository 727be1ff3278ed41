/*
 * Maps each route to a factory and builds a fresh page whenever one is asked for. standard() fills
 * the table with the loading page and with placeholders for the other routes; a later set() on the
 * same route replaces its factory. create() looks the route up and falls back to a placeholder of
 * its own, while the static checks that decide on fading compare route names and use no table
 * state.
 */
#include "ui/shell/route_table.h"

#include "domain/constants/app_routes.h"
#include "domain/enums/device_kind.h"

#include <QLoggingCategory>
#include <QString>

#include "ui/shell/app_status_loading_page.h"
#include "ui/shell/placeholder_page.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcRoutes, "zelmor.routes")

namespace {
struct RouteScreen {
    std::string_view route;
    const char* screen;
};

// The routes below the shell, with the screen each one shows until its screen is registered.
constexpr RouteScreen kRouteScreens[] = {
    {AppRoutes::home, "DeviceHomePage"},
    {AppRoutes::devices, "SidebarWrapView"},
    {AppRoutes::deviceInfo, "DeviceInfoPage"},
    {AppRoutes::testsListed, "DeviceTestsListedPage"},
    {AppRoutes::testsSaved, "DeviceTestsSavedPage"},
};

// A kind's screens are named after it: DeviceGroundMeterTestResultPage,
// DeviceGroundMeterReportCreatePage.
QString kindScreen(DeviceTypeEnum type, const char* role) {
    // The name must have at least one character, because its first letter is raised in place:
    // "abc" with "TestResultPage" gives "DeviceAbcTestResultPage".
    QString name = QString::fromLatin1(enumName(type).data(), qsizetype(enumName(type).size()));
    name[0] = name[0].toUpper();
    return QStringLiteral("Device") + name + QString::fromLatin1(role);
}
}  // namespace

RouteTable RouteTable::standard() {
    RouteTable table;
    table.set(std::string(AppRoutes::loading), [] { return new AppStatusLoadingPage; });
    auto placeholder = [&table](std::string_view route, const QString& screen) {
        const QString name = QString::fromLatin1(route.data(), qsizetype(route.size()));
        // The factory runs after this call has ended, so it holds copies of name and screen;
        // references would dangle.
        table.set(std::string(route), [name, screen] { return new PlaceholderPage(name, screen); });
    };
    for (const RouteScreen& entry : kRouteScreens) {
        placeholder(entry.route, QString::fromLatin1(entry.screen));
    }
    for (const DeviceKind& kind : kDeviceKinds) {
        placeholder(kind.resultRoute, kindScreen(kind.type, "TestResultPage"));
        placeholder(kind.reportRoute, kindScreen(kind.type, "ReportCreatePage"));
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
        // This page is not stored in the table, so contains() stays false for the route and the
        // next create() warns again.
        return new PlaceholderPage(QString::fromStdString(route),
                                   QStringLiteral("Página não encontrada"));
    }
    return found->second();
}

bool RouteTable::isInstrumentScreen(const std::string& route) {
    return route == AppRoutes::deviceInfo || route == AppRoutes::testsListed ||
           route == AppRoutes::testsSaved;
}

bool RouteTable::fadesIn(const std::string& route, const std::string& fromRoute) {
    if (route == AppRoutes::loading) return true;
    for (const DeviceKind& kind : kDeviceKinds) {
        if (route == kind.resultRoute || route == kind.reportRoute) return true;
    }
    // From home to deviceInfo gives true; from deviceInfo to testsSaved gives false, as both lie
    // inside the frame.
    return isInstrumentScreen(route) && !isInstrumentScreen(fromRoute);
}

std::vector<std::string> RouteTable::routes() const {
    std::vector<std::string> all;
    // The map hands out its keys sorted, so the order does not tell when a route was registered.
    for (const auto& [route, factory] : _factories)
        all.push_back(route);
    return all;
}

}  // namespace zelmor
