/*
 * Turns JSON entries into the sidebar's list and its clicks into navigation. initRoutes() parses
 * the entries, swaps the list in and emits a visible state, then a timer emits once more;
 * handleNavigation() moves first and emits afterwards. Each emitted state goes through copyWith(),
 * which flips revision, so it differs from the state before it even when the visibility is the
 * same.
 */
#include "ui/shell/sidebar_cubit.h"

#include "domain/constants/app_routes.h"

#include "core/state/navigation_controller.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {
constexpr const char* kHomeRoute = AppRoutes::home.data();

std::string optionalText(const nlohmann::ordered_json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw FormatError(std::string("sidebar entry: \"") + key + "\" is not a text");
    return found->get<std::string>();
}
}  // namespace

SidebarTileModel SidebarTileModel::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        throw FormatError("sidebar entry: not an object");
    const auto title = json.find("title");
    if (title == json.end() || !title->is_string())
        throw FormatError("sidebar entry: \"title\" is missing or not a text");

    SidebarTileModel tile;
    tile.title = title->get<std::string>();
    tile.url = optionalText(json, "url");
    tile.icon = optionalText(json, "icon");
    // The check keeps a missing tooltip apart from an empty one: optionalText() returns "" for
    // both, and storing that would turn null into "" on the way back through toJson().
    if (const auto tooltip = json.find("tooltip"); tooltip != json.end() && !tooltip->is_null())
        tile.tooltip = optionalText(json, "tooltip");
    if (const auto tiles = json.find("tiles"); tiles != json.end() && !tiles->is_null()) {
        if (!tiles->is_array())
            throw FormatError("sidebar entry: \"tiles\" is not a list");
        for (const auto& child : *tiles)
            tile.tiles.push_back(fromJson(child));
    }
    return tile;
}

nlohmann::ordered_json SidebarTileModel::toJson() const {
    nlohmann::ordered_json json;
    json["title"] = title;
    json["url"] = url;
    json["icon"] = icon;
    json["tooltip"] = tooltip ? nlohmann::ordered_json(*tooltip) : nlohmann::ordered_json();
    json["tiles"] = nlohmann::ordered_json::array();
    for (const SidebarTileModel& child : tiles)
        json["tiles"].push_back(child.toJson());
    return json;
}

SidebarCubit::SidebarCubit(QObject* parent) : Cubit<SidebarState>(SidebarState(), parent) {
    _settle.setSingleShot(true);
    _settle.setInterval(kSettleEmitMs);
    connect(&_settle, &QTimer::timeout, this, [this] { emitState(state().copyWith(state().visible)); });
}

void SidebarCubit::initRoutes(const nlohmann::ordered_json& entries) {
    // Parse everything before touching the list, so bad entries leave the old sidebar intact.
    std::vector<SidebarTileModel> items;
    // A null or empty list is accepted: it clears the entries, yet the sidebar is still shown.
    for (const auto& entry : entries)
        items.push_back(SidebarTileModel::fromJson(entry));
    // The list changes before the emit, so a listener that reads sidebarItems() finds the new
    // entries.
    _sidebarItems = std::move(items);
    emitState(state().copyWith(true));
    // start() on a running timer begins again: calls at 0 ms and 60 ms give one settle emit, at
    // about 160 ms.
    _settle.start();
}

void SidebarCubit::handleNavigation(const std::string& url) {
    if (url == kHomeRoute)
        NavigationController::toDispose(url);
    else
        NavigationController::to(url);
    emitState(state().copyWith(state().visible));
}

}  // namespace zelmor
