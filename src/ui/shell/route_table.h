#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace zelmor {

// Which page each route shows. A factory makes a fresh page every time its route is pushed; the
// page host owns and disposes it. Screens register their own factories over the placeholders.
class RouteTable {
public:
    using Factory = std::function<QWidget*()>;

    // Every route of the program; routes whose screen is not in this build show a placeholder
    // page with the route and the screen's name.
    static RouteTable standard();

    void set(const std::string& route, Factory factory);
    bool contains(const std::string& route) const;
    // A new page for the route; an unknown route gets a placeholder that says so, so a wrong
    // link shows a page instead of ending the program.
    QWidget* create(const std::string& route) const;
    std::vector<std::string> routes() const;

    // Whether the page of `route` fades in when it comes on top of `fromRoute`: the loading
    // screen, the result and report screens, and the instrument screens' frame when it is
    // entered (moving between its own screens keeps the frame still).
    static bool fadesIn(const std::string& route, const std::string& fromRoute);
    // The routes shown inside the instrument screens' frame.
    static bool isInstrumentScreen(const std::string& route);

private:
    std::map<std::string, Factory> _factories;
};

}  // namespace zelmor
