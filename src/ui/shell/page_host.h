#pragma once

#include <string>
#include <vector>

#include <QStackedWidget>

#include "ui/shell/route_table.h"

namespace zelmor {

// Shows the page of the top route of NavigationController's stack. It keeps one page per stack
// entry, so going back finds the page as it was left; pages whose routes leave the stack are
// disposed.
class PageHost : public QStackedWidget {
    Q_OBJECT

public:
    explicit PageHost(RouteTable routes, QWidget* parent = nullptr);

    // The route of each page held, bottom first (mirrors the navigation stack).
    std::vector<std::string> heldRoutes() const;
    static constexpr int kFadeMs = 250;
    QWidget* currentPage() const { return currentWidget(); }

private:
    void _sync();
    void _fadeIn(QWidget* page);

    struct Entry {
        std::string route;
        QWidget* page;
    };
    RouteTable _routes;
    std::vector<Entry> _entries;
};

}  // namespace zelmor
