#pragma once

#include <QWidget>
#include <nlohmann/json.hpp>

namespace zelmor {

class CustomSidebar;
class SidebarCubit;

// The frame of one instrument's screens: the sidebar at the left, the screen at the right.
class SidebarWrapView : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `child`.
    SidebarWrapView(SidebarCubit& sidebar, QWidget* child, QWidget* parent = nullptr);

    // The sidebar entries of the instrument screens, in the JSON form the cubit reads.
    static nlohmann::ordered_json instrumentEntries();

    CustomSidebar* sidebar() const { return _sidebar; }
    QWidget* child() const { return _child; }

private:
    CustomSidebar* _sidebar = nullptr;
    QWidget* _child = nullptr;
};

}  // namespace zelmor
