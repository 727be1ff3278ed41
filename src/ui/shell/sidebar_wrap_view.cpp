/*
 * Fills the given sidebar cubit with the fixed instrument entries, then lays the sidebar and the
 * given screen side by side. Each new frame replaces the cubit's list again, whatever it held
 * before.
 */
#include "ui/shell/sidebar_wrap_view.h"

#include "domain/constants/app_routes.h"

#include <QHBoxLayout>

#include "ui/shell/custom_sidebar.h"
#include "ui/styles/app_assets.h"

namespace zelmor {

nlohmann::ordered_json SidebarWrapView::instrumentEntries() {
    using Json = nlohmann::ordered_json;
    const auto entry = [](const char* title, const char* url, const char* icon,
                          Json tiles = Json::array()) {
        // Braces holding only pairs that start with a string become a JSON object; the null
        // tooltip is read back as none.
        return Json{{"title", title}, {"url", url}, {"icon", icon}, {"tooltip", nullptr},
                    {"tiles", std::move(tiles)}};
    };
    return Json::array({
        entry("Voltar para a tela inicial", AppRoutes::home.data(), AppAssets::arrowLeft32),
        entry("Configurações", AppRoutes::deviceInfo.data(), AppAssets::settings32),
        entry("Ensaios", "", AppAssets::testSheetBlack32,
              Json::array({
                  entry("Ensaios baixados", AppRoutes::testsSaved.data(),
                        AppAssets::testSheetBlack32),
                  entry("Ensaios no dispositivo", AppRoutes::testsListed.data(),
                        AppAssets::testSheetBlack32),
              })),
    });
}

SidebarWrapView::SidebarWrapView(SidebarCubit& sidebar, QWidget* child, QWidget* parent)
    : QWidget(parent), _child(child) {
    setObjectName(QStringLiteral("sidebarWrapView"));
    // Filled first, so the list is ready when CustomSidebar is built; the cubit's second emit
    // comes after the widget exists.
    sidebar.initRoutes(instrumentEntries());
    _sidebar = new CustomSidebar(sidebar);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_sidebar);
    // Only the screen has a stretch factor, so it takes the width the sidebar leaves.
    layout->addWidget(_child, 1);
}

}  // namespace zelmor
