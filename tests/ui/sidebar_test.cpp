/*
 * Tests the sidebar, its cubit, the row highlighting and the page fades by driving the real
 * navigation controller and reading back the results. The controller's stack is one process-wide
 * instance, so the fixture puts it back to the initial route around its tests. A typical test sets
 * a route, builds a cubit and then a widget on top of it, acts through a click, key press or
 * direct call, and checks the stack, signals, colours or pixels. Some notifications arrive only
 * once the event loop runs, so the order of spies, navigation and event processing matters
 * throughout.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "core/helpers/app_helper.h"
#include "core/state/navigation_controller.h"
#include "kovu_exception/kovu_errors.h"
#include "ui/shell/custom_sidebar.h"
#include "ui/shell/page_host.h"
#include "ui/shell/route_table.h"
#include "ui/shell/sidebar_cubit.h"
#include "ui/shell/sidebar_wrap_view.h"
#include "ui/styles/app_colors.h"
#include "support/qt_gtest.h"

namespace zelmor {
namespace {

using Json = nlohmann::ordered_json;

// The first route is the home page; the other three are shown inside the instrument frame. The
// info route is a top-level sidebar link, while the saved and listed routes are sub-entries of the
// "Ensaios" group.
constexpr const char* kHome = "/app/home";
constexpr const char* kInfo = "/app/devices/info";
constexpr const char* kSaved = "/app/devices/tests/saved";
constexpr const char* kListed = "/app/devices/tests/listed";

// Replaces the whole stack with one route, then drains the event queue. Without the drain, a route
// notification still pending from this move could be counted by a spy created afterwards.
void goTo(const std::string& route) {
    NavigationController::toDispose(route);
    QCoreApplication::processEvents();
}

// Resetting on both sides keeps a test from inheriting a stack and from leaving its own behind,
// even when an ASSERT ends it early.
class SidebarTest : public ::testing::Test {
protected:
    void SetUp() override { goTo(NavigationController::kInitialRoute); }
    void TearDown() override { goTo(NavigationController::kInitialRoute); }
};

TEST_F(SidebarTest, NavigatingToTheCurrentRouteDoesNothingAndPublishesNothing) {
    goTo(kHome);
    // The spies are attached after goTo has settled, so a count of zero covers just the two
    // repeated navigations below.
    QSignalSpy published(&NavigationController::instance(), &NavigationController::routeStream);
    QSignalSpy stackChanged(&NavigationController::instance(), &NavigationController::stackChanged);
    NavigationController::to(kHome);
    NavigationController::toDispose(kHome);
    QCoreApplication::processEvents();
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(stackChanged.count(), 0);
    // Still one entry: going to the current route must not push a duplicate.
    EXPECT_EQ(NavigationController::instance().stack(), std::vector<std::string>{kHome});

    NavigationController::to(kInfo);
    EXPECT_TRUE(NavigationController::isInSameRoute(kInfo));
    EXPECT_TRUE(AppHelper::canRebuild(kInfo));
    EXPECT_FALSE(AppHelper::canRebuild(kHome));
    // The state above changes at once, but publication comes later: wait() succeeds only for a
    // signal emitted while it is waiting.
    ASSERT_TRUE(published.wait(1000));
    EXPECT_EQ(published.takeFirst().at(0).toString(), QString(kInfo));
}

TEST_F(SidebarTest, HandleNavigationReplacesTheStackForHomeAndPushesEverythingElse) {
    SidebarCubit cubit;
    goTo(kHome);
    cubit.handleNavigation(kInfo);
    cubit.handleNavigation(kSaved);
    EXPECT_EQ(NavigationController::instance().stack(),
              (std::vector<std::string>{kHome, kInfo, kSaved}));
    // Created after the two pushes, so the single emission expected below belongs to the move home
    // alone.
    QSignalSpy emitted(&cubit, &CubitBase::changed);
    cubit.handleNavigation(kHome);
    EXPECT_EQ(NavigationController::instance().stack(), std::vector<std::string>{kHome});
    EXPECT_EQ(emitted.count(), 1);
}

TEST_F(SidebarTest, EntriesReadFromJsonInOrderAndBadEntriesLeaveTheOldListIntact) {
    SidebarCubit cubit;
    QSignalSpy emitted(&cubit, &CubitBase::changed);
    const Json entries = SidebarWrapView::instrumentEntries();
    cubit.initRoutes(entries);
    EXPECT_TRUE(cubit.isVisible());
    ASSERT_EQ(cubit.sidebarItems().size(), 3u);
    EXPECT_EQ(cubit.sidebarItems()[2].title, "Ensaios");
    EXPECT_TRUE(cubit.sidebarItems()[2].isGroup());
    EXPECT_EQ(cubit.sidebarItems()[2].tiles[1].url, kListed);
    // The JSON form keeps its key order and reads back to the same entries.
    EXPECT_EQ(cubit.sidebarItems()[0].toJson().dump(),
              R"({"title":"Voltar para a tela inicial","url":"/app/home",)"
              R"("icon":"assets/icons/arrowLeft_32.png","tooltip":null,"tiles":[]})");
    for (const SidebarTileModel& tile : cubit.sidebarItems())
        EXPECT_EQ(SidebarTileModel::fromJson(tile.toJson()), tile);
    // Defaults of absent keys.
    const SidebarTileModel bare = SidebarTileModel::fromJson(Json{{"title", "x"}});
    EXPECT_TRUE(bare.url.empty() && bare.icon.empty() && !bare.tooltip && bare.tiles.empty());

    // One emission happens inside initRoutes itself. The wait that follows ignores it and needs a
    // further one from the event loop.
    EXPECT_EQ(emitted.count(), 1);
    EXPECT_TRUE(emitted.wait(1000)) << "a second emit follows the first";

    // The three malformed lists have a missing title, a title that is a number, and tiles that are
    // a string instead of an array. Each must throw and leave the three entries loaded earlier in
    // place.
    for (const Json& bad : {Json::array({Json{{"url", "/x"}}}),
                            Json::array({Json{{"title", 3}}}),
                            Json::array({Json{{"title", "x"}, {"tiles", "no"}}})}) {
        EXPECT_THROW(cubit.initRoutes(bad), FormatError) << bad.dump();
        EXPECT_EQ(cubit.sidebarItems().size(), 3u);
    }
}

// One expectation: with route current, the row titled row has these background and text colours.
// The initialisers are positional, so the field order matters.
struct HighlightCase {
    const char* route;
    const char* row;
    QRgb background;
    QRgb text;
};

// The fixture base resets the route for each case, and the parameter interface supplies
// GetParam().
class SidebarHighlightTest : public SidebarTest,
                             public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(SidebarHighlightTest, RowColoursFollowTheCurrentRoute) {
    const HighlightCase& c = GetParam();
    SidebarCubit cubit;
    goTo(c.route);
    // The cubit is declared first so that it outlives the frame built on it. initRoutes is not
    // called here; the rows come from setting up the frame.
    SidebarWrapView frame(cubit, new QWidget);
    frame.resize(1000, 600);
    frame.show();
    SidebarRow* row = frame.sidebar()->rowTitled(QString::fromUtf8(c.row));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->backgroundColor().rgba(), c.background) << c.route << " " << c.row;
    EXPECT_EQ(row->textColor().rgba(), c.text) << c.route << " " << c.row;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SidebarHighlightTest,
    ::testing::Values(
        // A current top-level link is red with white text.
        HighlightCase{kInfo, "Configurações", AppColors::primaryRed, AppColors::white},
        HighlightCase{kInfo, "Voltar para a tela inicial", AppColors::sidebarGrey, AppColors::text},
        // The group holding the current screen is red; the current sub-entry light grey.
        HighlightCase{kSaved, "Ensaios", AppColors::primaryRed, AppColors::white},
        HighlightCase{kSaved, "Ensaios baixados", AppColors::lightGrey, AppColors::text},
        HighlightCase{kSaved, "Ensaios no dispositivo", AppColors::sidebarGrey, AppColors::text},
        HighlightCase{kSaved, "Configurações", AppColors::sidebarGrey, AppColors::text},
        HighlightCase{kInfo, "Ensaios", AppColors::sidebarGrey, AppColors::text}));

TEST_F(SidebarTest, GroupOpensOnClickAndItsRowsNavigate) {
    SidebarCubit cubit;
    goTo(kHome);
    NavigationController::to(kInfo);
    SidebarWrapView frame(cubit, new QWidget);
    frame.resize(1000, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    // These pointers are reused after the clicks and the navigation below, so the rows have to be
    // recoloured in place, not recreated.
    SidebarRow* group = frame.sidebar()->rowTitled("Ensaios");
    SidebarRow* saved = frame.sidebar()->rowTitled("Ensaios baixados");
    ASSERT_TRUE(group && saved);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_FALSE(saved->isVisible());
    // With no position given, mouseClick aims at the row's centre. The group must be opened first,
    // since the sub-row is hidden until then.
    QTest::mouseClick(group, Qt::LeftButton);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_TRUE(saved->isVisible());
    EXPECT_EQ(saved->height(), SidebarRow::kHeight);

    QTest::mouseClick(saved, Qt::LeftButton);
    EXPECT_EQ(NavigationController::currentPath(), kSaved);
    EXPECT_EQ(saved->backgroundColor().rgba(), AppColors::lightGrey);
    EXPECT_EQ(group->backgroundColor().rgba(), AppColors::primaryRed);

    // Keyboard: Tab reaches the rows, Enter follows the link home (replacing the stack).
    SidebarRow* home = frame.sidebar()->rowTitled("Voltar para a tela inicial");
    home->setFocus();
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(NavigationController::instance().stack(), std::vector<std::string>{kHome});

    // Saving an image does not create missing folders, so the directory has to exist first.
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    goTo(kHome);
    NavigationController::to(kSaved);
    SidebarWrapView onSaved(cubit, new QWidget);
    onSaved.resize(1000, 500);
    EXPECT_TRUE(onSaved.grab().save(QDir(ZELMOR_SCREENSHOT_DIR).filePath("sidebar_saved.png")));
}

TEST_F(SidebarTest, EntryWithoutIconShowsItsTitleAfterAGap) {
    SidebarCubit cubit;
    // Filling the cubit directly, without the frame, gives exactly two rows that differ in having
    // an icon.
    cubit.initRoutes(Json::array({Json{{"title", "Sem ícone"}, {"url", "/x"}},
                                  Json{{"title", "Com ícone"}, {"url", "/y"},
                                       {"icon", "assets/icons/settings_32.png"}}}));
    CustomSidebar sidebar(cubit);
    sidebar.resize(CustomSidebar::kWidth, 300);
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    ASSERT_EQ(sidebar.rows().size(), 2);
    const QImage picture = sidebar.grab().toImage();
    // Nothing but the row colour where an icon would sit (x 16..40) in the first row; the
    // second row has its icon there.
    // Compared with the row's own colour at its left edge, which a hover tint also changes.
    const auto inkIn = [&](int top) {
        // Counts the pixels in a 24 by 24 square that differ from the row colour. For top 0 it
        // covers x 16 to 39 and y 20 to 43, with the reference taken at (4, 32). Positions are
        // logical, so they are multiplied by the device pixel ratio to address the grabbed image
        // on high-density screens.
        int ink = 0;
        const qreal dpr = picture.devicePixelRatio();
        const QRgb rowColour = picture.pixelColor(QPoint(4, top + 32) * dpr).rgb();
        for (int y = top + 20; y < top + 44; ++y)
            for (int x = 16; x < 40; ++x)
                ink += picture.pixelColor(QPoint(x, y) * dpr).rgb() != rowColour;
        return ink;
    };
    // Zero also proves that the title keeps its indent: text moved left into the gap would be
    // counted as ink.
    EXPECT_EQ(inkIn(0), 0);
    EXPECT_GT(inkIn(SidebarRow::kHeight), 0);
    EXPECT_EQ(sidebar.width(), CustomSidebar::kWidth);
}

TEST(PageTransitionTest, FadingRoutes) {
    struct Case {
        const char* route;
        const char* from;
        bool fades;
    };
    // Moves between pages of the instrument frame do not fade, while entering or leaving the frame
    // does. An empty from stands for having no previous page.
    const Case cases[] = {
        {"/status/loading", "", true},
        {kHome, "/status/loading", false},
        {kInfo, kHome, true},  // entering the instrument frame
        {kSaved, kInfo, false},
        {kListed, kSaved, false},
        {"/app/devices/ttr/test/result", kSaved, true},
        {"/app/devices/megohmmeter/report/create", "/app/devices/megohmmeter/test/result", true},
        {kSaved, "/app/devices/ttr/test/result", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteTable::fadesIn(c.route, c.from), c.fades) << c.route << " from " << c.from;
}

TEST_F(SidebarTest, PageFadesInAndDrawsDirectlyAfterwards) {
    // Starting from home makes the next navigation an entry into the frame, which is a fading
    // case.
    goTo(kHome);
    PageHost host(RouteTable::standard());
    host.resize(800, 600);
    host.show();
    NavigationController::to(kInfo);
    QWidget* page = host.currentPage();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 1.0);
    // The effect is fetched again on each poll because it is removed when the fade ends; the
    // pointer saved above must not be used after this.
    QTRY_COMPARE_WITH_TIMEOUT(page->graphicsEffect(), nullptr, 2000);

    NavigationController::to(kSaved);  // within the frame: no fade
    // The earlier fade was visible straight after navigating, so finding no effect at this same
    // moment shows that none was started.
    EXPECT_EQ(host.currentPage()->graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace zelmor
