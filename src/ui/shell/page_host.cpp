#include "ui/shell/page_host.h"

#include "core/state/navigation_controller.h"

namespace zelmor {

PageHost::PageHost(RouteTable routes, QWidget* parent)
    : QStackedWidget(parent), _routes(std::move(routes)) {
    setObjectName("pageHost");
    connect(&NavigationController::instance(), &NavigationController::stackChanged, this,
            &PageHost::_sync);
    _sync();
}

std::vector<std::string> PageHost::heldRoutes() const {
    std::vector<std::string> routes;
    for (const Entry& entry : _entries)
        routes.push_back(entry.route);
    return routes;
}

void PageHost::_sync() {
    const std::vector<std::string>& stack = NavigationController::instance().stack();
    // Pages below the first difference stay as they are; everything above it is rebuilt.
    std::size_t kept = 0;
    while (kept < _entries.size() && kept < stack.size() && _entries[kept].route == stack[kept]) {
        ++kept;
    }
    while (_entries.size() > kept) {
        QWidget* page = _entries.back().page;
        _entries.pop_back();
        removeWidget(page);
        page->deleteLater();
    }
    for (std::size_t at = kept; at < stack.size(); ++at) {
        QWidget* page = _routes.create(stack[at]);
        addWidget(page);
        _entries.push_back({stack[at], page});
    }
    if (!_entries.empty())
        setCurrentWidget(_entries.back().page);
}

}  // namespace zelmor
