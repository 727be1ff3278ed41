#include "ui/shell/page_host.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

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
    const std::string shownRoute = _entries.empty() ? std::string() : _entries.back().route;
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
    if (_entries.empty())
        return;
    QWidget* top = _entries.back().page;
    const bool changed = currentWidget() != top;
    setCurrentWidget(top);
    if (changed && RouteTable::fadesIn(_entries.back().route, shownRoute))
        _fadeIn(top);
}

void PageHost::_fadeIn(QWidget* page) {
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect renders the page offscreen; once visible it goes, so the page draws directly.
    // Queued: removing the effect deletes the animation, which is still in its signal here.
    connect(
        fade, &QPropertyAnimation::finished, page,
        [page, effect] {
            if (page->graphicsEffect() == effect)
                page->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    fade->start();
}

}  // namespace zelmor
