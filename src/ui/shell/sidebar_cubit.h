#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QTimer>
#include <nlohmann/json.hpp>

#include "core/state/cubit.h"

namespace zelmor {

// One entry of the sidebar: a link when `tiles` is empty, otherwise a group of links.
struct SidebarTileModel {
    std::string title;
    std::string url;   // empty for a group
    std::string icon;  // asset key; empty shows no icon
    std::optional<std::string> tooltip;
    std::vector<SidebarTileModel> tiles;

    bool isGroup() const { return !tiles.empty(); }

    // Keys "title", "url", "icon", "tooltip", "tiles", in that order. A missing "title" or a
    // value of the wrong type is a FormatError.
    static SidebarTileModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SidebarTileModel&) const = default;
};

struct SidebarState {
    bool visible = false;
    CubitStateStatusEnum status = CubitStateStatusEnum::initial;
    bool revision = false;

    SidebarState copyWith(bool nextVisible) const {
        return {nextVisible, CubitStateStatusEnum::initial, !revision};
    }
    bool operator==(const SidebarState&) const = default;
};

// What the sidebar lists and whether it is shown. The instrument screens' frame fills it each
// time it is created; clicks on its rows navigate through here.
class SidebarCubit : public Cubit<SidebarState> {
public:
    // The second emit after initRoutes, for widgets that were laid out by the first one.
    static constexpr int kSettleEmitMs = 100;

    explicit SidebarCubit(QObject* parent = nullptr);

    // Replaces the entries (maps in the JSON form of SidebarTileModel) and shows the sidebar.
    void initRoutes(const nlohmann::ordered_json& entries);
    // The home route leaves the instrument screens for good (the stack is replaced); any other url
    // is pushed.
    void handleNavigation(const std::string& url);

    const std::vector<SidebarTileModel>& sidebarItems() const { return _sidebarItems; }
    bool isVisible() const { return state().visible; }

private:
    std::vector<SidebarTileModel> _sidebarItems;
    QTimer _settle;
};

}  // namespace zelmor
