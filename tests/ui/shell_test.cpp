/*
 * Drives the window shell through the same two entrances the program uses and reads the resulting
 * widgets back. Routes go through the process-wide NavigationController to the page host and the
 * title bar, while alerts, standing notices and the loading state go through an AppWrapCubit that
 * each test makes for itself. Part of the effect arrives through the event loop, so those checks
 * wait with qWaitFor or pump events first, while checks placed straight after a call hold the
 * widgets to acting at once. The navigation stack outlives a test, so the shell fixture resets it
 * before and after. Several tests also save a picture of what they built.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/services/storage_notices.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "core/storage/local_storage_service.h"
#include "ui/shell/app_bar_cubit.h"
#include "ui/shell/app_status_loading_page.h"
#include "ui/shell/custom_app_alert_modal.h"
#include "ui/shell/custom_app_bar.h"
#include "ui/shell/custom_app_loading_modal.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_host.h"
#include "ui/shell/placeholder_page.h"
#include "ui/kit/custom_button.h"
#include "ui/shell/startup_failure_modal.h"
#include "support/full_disk.h"

namespace zelmor {
namespace {

// Upper limit for a wait, not a fixed pause: qWaitFor returns as soon as its condition holds, so
// the full five seconds are spent only when a check is about to fail.
constexpr int kWaitMs = 5000;

// The folder is made first because saving a pixmap does not create missing folders; mkpath also
// succeeds when the folder is already there. A failed save is reported with its path, and the test
// goes on to its other checks.
void saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString path = QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png");
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// The navigation stack is process-wide; every test starts on the loading screen with no route
// publication of an earlier test still queued.
void resetNavigation() {
    // The reset only queues a route publication; pumping the events right after delivers it here,
    // before the next test's window subscribes. Without the second step a new window could receive
    // a route that its own test never asked for.
    NavigationController::toDispose(NavigationController::kInitialRoute);
    QCoreApplication::processEvents();
}

// Fixes the exception code to the default one, so the tests vary only the status and the text of a
// response.
ResponseStatusModel record(ResponseStatusEnum status, const std::string& message) {
    return {status, message, KovuExceptionCodesEnum::exceptionDefault};
}

// Keeps the order of modal.cards(), which is newest first, so front() of the result is the alert
// raised last.
std::vector<std::string> cardTexts(const CustomAppAlertModal& modal) {
    std::vector<std::string> texts;
    for (const CustomAlertCard* card : modal.cards())
        texts.push_back(card->text().toStdString());
    return texts;
}

// Windows and page hosts are locals of the test bodies, so they are destroyed before TearDown
// runs; the closing reset therefore finds no widget of the test still following the routes.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { resetNavigation(); }
    void TearDown() override { resetNavigation(); }
};

TEST_F(ShellTest, WindowIsFramelessWithMinimumSizeAndTitleAndOpensMaximised) {
    AppWrapCubit cubit;
    MainWindow window(cubit);
    window.configureAndShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.minimumSize(), QSize(1280, 720));
    EXPECT_EQ(window.windowTitle(), "ZELMOR");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isMaximized());
    // A maximised window has to be brought back to normal before a resize means anything. The 800
    // × 500 asked for lies below the minimum in both directions, so the window must come out at
    // 1280 × 720 or more.
    window.showNormal();
    window.resize(800, 500);
    EXPECT_GE(window.width(), 1280);
    EXPECT_GE(window.height(), 720);
}

TEST_F(ShellTest, LoadingScreenFirstWithoutTitleBarThenHomeWithTitleBar) {
    AppWrapCubit cubit;
    MainWindow window(cubit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_NE(qobject_cast<AppStatusLoadingPage*>(window.pageHost()->currentPage()), nullptr);
    // Not even built while the loading screen is up: the first frame does not wait for it.
    EXPECT_EQ(window.findChild<CustomAppBar*>(), nullptr);
    saveScreenshot(window, "loading_screen");

    NavigationController::toDispose("/app/home");
    // The page is read straight after the call, with no wait: the host swaps pages inside
    // toDispose(), while the title bar below needs a turn of the event loop. A change that made
    // the page swap asynchronous would fail here first.
    auto* home = qobject_cast<PlaceholderPage*>(window.pageHost()->currentPage());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->route(), "/app/home");
    // The title bar follows the route stream, which is delivered through the event loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto* bar = window.findChild<CustomAppBar*>();
            return bar != nullptr && bar->isVisible();
        },
        kWaitMs));
    EXPECT_EQ(window.findChild<CustomAppBar*>(), window.appBar());
    EXPECT_EQ(window.appBar()->height(), CustomAppBar::kHeight);
    EXPECT_EQ(window.appBar()->geometry().top(), 0);
    // The page area starts exactly where the bar ends, so the bar takes its height from the pages
    // instead of covering their top.
    EXPECT_EQ(window.pageHost()->geometry().top(), CustomAppBar::kHeight);
    saveScreenshot(window, "home_with_app_bar");

    // Back on the loading screen the title bar goes again.
    NavigationController::toDispose(NavigationController::kInitialRoute);
    // The bar is hidden here, not destroyed: appBar() is still called on the loading screen and
    // its visibility is what changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.appBar()->isVisible(); }, kWaitMs));
}

// The labels' texts of a dialog, in order.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // Labels without text are skipped, so the joined text used in the checks holds only what a
        // user could read.
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// A start-up that stops puts a dialog over the loading screen: what failed, why, where and what
// to do, in Portuguese; only a damaged box offers a fresh start. Each button says what it does.
TEST_F(ShellTest, AStartUpThatStopsShowsWhatFailedWhereAndWhatToDo) {
    // Each failure holds the step, the place, the cause and the technical detail. The damaged box
    // names its cause directly; the other two derive it with causeOf() from the system's wording
    // at the end of the message, so "Is a directory" must lead to the advice about removing the
    // item and "Permission denied" to the one about permissions. A change of either the message
    // format or the matching shows up as the wrong Portuguese text.
    const struct {
        const char* name;
        StartupFailure failure;
        const char* cause;
        const char* advice;
        bool startFresh;
    } cases[] = {
        {"damaged box",
         {"LocalStorageService.initApp", "/home/tec/Documentos/db_app.box",
          StartupFailure::Cause::unreadableBox,
          "the box file /home/tec/Documentos/db_app.box cannot be read: frame at offset 17: "
          "unsupported value type 9"},
         "O arquivo está danificado ou não é um arquivo de dados do ZELMOR.",
         "Você pode iniciar com dados novos", true},
        {"a folder in its place",
         {"UserLocalStorageService.init", "/home/tec/Documentos/db_app_static_storage.box",
          StartupFailure::causeOf("cannot open /home/tec/Documentos/db_app_static_storage.box: "
                                  "Is a directory"),
          "cannot open /home/tec/Documentos/db_app_static_storage.box: Is a directory"},
         "No lugar do arquivo existe uma pasta ou outro item que não é um arquivo comum.",
         "Remova ou renomeie o item indicado", false},
        {"read-only folder",
         {"LocalStorageService.initApp", "/home/tec/Documentos/db_app.box",
          StartupFailure::causeOf("cannot open /home/tec/Documentos/db_app.box: Permission denied"),
          "cannot open /home/tec/Documentos/db_app.box: Permission denied"},
         "O programa não tem permissão para gravar nesta pasta.",
         "Verifique as permissões da pasta indicada", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppWrapCubit cubit;
        MainWindow window(cubit);
        window.resize(1280, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Made on the heap because WA_DeleteOnClose deletes the dialog when it closes, which would
        // be fatal for a local variable. The window is its parent and deletes it if it is still
        // open at the end of the round. The counts are kept in the spies, so they can be read
        // after the click whatever became of the dialog.
        auto* dialog = new StartupFailureModal(c.failure, &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy quit(dialog, &StartupFailureModal::quitRequested);
        QSignalSpy fresh(dialog, &StartupFailureModal::startFreshRequested);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

        EXPECT_EQ(dialog->title(), "Não foi possível iniciar o ZELMOR");
        const QString all = labelTexts(*dialog).join('\n');
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.cause))) << all.toStdString();
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.advice))) << all.toStdString();
        EXPECT_TRUE(all.contains("Local: " + QString::fromStdString(c.failure.place.string())))
            << all.toStdString();
        EXPECT_TRUE(all.contains("Detalhe técnico: ")) << all.toStdString();
        // The button is absent, not merely disabled, when a fresh start is not offered: the getter
        // returns null, so callers must test it before use.
        EXPECT_EQ(dialog->startFreshButton() != nullptr, c.startFresh);
        EXPECT_EQ(dialog->quitButton()->text(), "Sair");

        if (c.startFresh) {
            EXPECT_EQ(dialog->startFreshButton()->text(), "Iniciar com dados novos");
            // The dialog sits on the window: the window's picture with the dialog painted at its
            // place, as the user sees it.
            QPixmap screen = window.grab();
            {
                // The painter lives in a block of its own because it has to finish with the pixmap
                // before the pixmap is saved. The dialog is a window of its own and is missing
                // from window.grab(), so its top left corner is taken to screen coordinates and
                // back into the window's to find where to paint it.
                QPainter painter(&screen);
                painter.drawPixmap(window.mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))),
                                   dialog->grab());
            }
            QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
            EXPECT_TRUE(screen.save(QDir(ZELMOR_SCREENSHOT_DIR).filePath("startup_failure.png")));
            QTest::mouseClick(dialog->startFreshButton(), Qt::LeftButton);
            EXPECT_EQ(fresh.count(), 1);
            EXPECT_EQ(quit.count(), 0);
        } else {
            QTest::mouseClick(dialog->quitButton(), Qt::LeftButton);
            EXPECT_EQ(quit.count(), 1);
            EXPECT_EQ(fresh.count(), 0);
        }
    }
}

TEST_F(ShellTest, AppBarShowsTheMakersAddressWithTheFlavourMarkAndTogglesMaximised) {
    AppWrapCubit cubit;
    MainWindow window(cubit);
    // Shows the bar through its cubit, without leaving the loading route, so this test depends on
    // the bar alone and not on navigation.
    window.appBarCubit().show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* label = window.appBar()->findChild<QLabel*>("appBarAddressLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "www.zelmor.com.br (Versão Desenvolvimento)");
    // Centred over the bar.
    EXPECT_NEAR(label->geometry().center().x(), window.appBar()->width() / 2, 2);

    auto* maximize = window.appBar()->findChild<WindowButton*>("maximizeButton");
    ASSERT_NE(maximize, nullptr);
    EXPECT_EQ(maximize->kind(), WindowButton::Kind::maximize);
    QTest::mouseClick(maximize, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }, kWaitMs));
    // The button's kind follows the window's state, and it names what the next click will do:
    // restore while maximised, maximize otherwise. It is read only after the wait, once the state
    // has really changed.
    EXPECT_EQ(maximize->kind(), WindowButton::Kind::restore);
    QTest::mouseClick(maximize, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized(); }, kWaitMs));
    EXPECT_EQ(maximize->kind(), WindowButton::Kind::maximize);

    // A double click on the drag area does the same.
    auto* drag = window.appBar()->findChild<QWidget*>("appBarDragArea");
    ASSERT_NE(drag, nullptr);
    QTest::mouseDClick(drag, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }, kWaitMs));

    auto* close = window.appBar()->findChild<WindowButton*>("closeButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing must hide the window without deleting it, because it is a local variable here and is
    // still used after the click.
    EXPECT_FALSE(window.isVisible());
}

// Traces the stack through three kinds of move. toDispose() replaces all of it, to() pushes and
// pop() drops the top: [home], [home, info], back to [home], [home, saved], and at last [info]
// alone. The QPointers turn null when their widget is deleted, so they tell a page that was freed
// from one that is only covered by another.
TEST_F(ShellTest, PageHostKeepsLowerPagesAndDisposesThoseThatLeaveTheStack) {
    PageHost host(RouteTable::standard());
    QPointer<QWidget> loading = host.currentPage();
    NavigationController::toDispose("/app/home");
    QPointer<QWidget> home = host.currentPage();
    NavigationController::to("/app/devices/info");
    QPointer<QWidget> info = host.currentPage();
    EXPECT_EQ(host.heldRoutes(), (std::vector<std::string>{"/app/home", "/app/devices/info"}));
    EXPECT_EQ(host.count(), 2);

    // Pushing the current route again changes nothing.
    NavigationController::to("/app/devices/info");
    EXPECT_EQ(host.currentPage(), info.data());
    EXPECT_EQ(host.count(), 2);

    NavigationController::instance().pop();
    EXPECT_EQ(host.currentPage(), home.data());
    // Pages handed to deleteLater() die only when their deferred deletion is delivered, and
    // nothing else runs the event loop here. Without this call the pointers to the removed pages
    // would still be set. The null receiver means the pending deletions of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loading.isNull());
    EXPECT_TRUE(info.isNull());
    // Home lay under the popped page the whole time and was shown again as the same widget, so
    // whatever state a page holds survives a visit to a page above it.
    EXPECT_FALSE(home.isNull());

    NavigationController::to("/app/devices/tests/saved");
    QPointer<QWidget> saved = host.currentPage();
    NavigationController::toDispose("/app/devices/info");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home.isNull());
    EXPECT_TRUE(saved.isNull());
    // The info page is a new one: the earlier widget for this route was deleted after the pop.
    EXPECT_EQ(host.heldRoutes(), (std::vector<std::string>{"/app/devices/info"}));
    EXPECT_EQ(host.count(), 1);
}

TEST_F(ShellTest, EveryRouteShowsItsPage) {
    // The spelling of a route is compared exactly, including the closing slash of "/app/devices/".
    // A page added to the program with its own widget class would fail the cast to PlaceholderPage
    // below and needs a check of its own.
    const std::vector<std::string> routes = {
        "/app/home",
        "/app/devices/",
        "/app/devices/info",
        "/app/devices/tests/listed",
        "/app/devices/tests/saved",
        "/app/devices/megohmmeter/test/result",
        "/app/devices/megohmmeter/report/create",
        "/app/devices/microohmmeter/test/result",
        "/app/devices/microohmmeter/report/create",
        "/app/devices/milliohmmeter/test/result",
        "/app/devices/milliohmmeter/report/create",
        "/app/devices/ground-meter/test/result",
        "/app/devices/ground-meter/report/create",
        "/app/devices/ttr/test/result",
        "/app/devices/ttr/report/create",
    };
    PageHost host(RouteTable::standard());
    for (const std::string& route : routes) {
        SCOPED_TRACE(route);
        NavigationController::toDispose(route);
        auto* page = qobject_cast<PlaceholderPage*>(host.currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->route().toStdString(), route);
    }
    // A route nobody registered still gets a page instead of a crash.
    NavigationController::toDispose("/app/nowhere");
    auto* unknown = qobject_cast<PlaceholderPage*>(host.currentPage());
    ASSERT_NE(unknown, nullptr);
    // The fallback page carries the route that was asked for, so the wrong address can be read on
    // the screen.
    EXPECT_EQ(unknown->route(), "/app/nowhere");
}

class AlertStackTest : public ::testing::Test {
protected:
    AlertStackTest() : modal(cubit, &host) {
        host.resize(1280, 720);
        host.show();
    }
    // Waits for an exact number, so it serves both for cards arriving and for cards leaving. It
    // returns at once if the number is already right.
    bool waitForCards(std::size_t count) {
        return QTest::qWaitFor([&] { return modal.cards().size() == count; }, kWaitMs);
    }

    // The order of these members matters. The modal uses the cubit and sits inside the host, so it
    // is built last and destroyed first; declared before the host, it would still be registered as
    // the host's child when the host's destructor deletes its children, and a member must not be
    // deleted that way.
    AppWrapCubit cubit;
    QWidget host;
    CustomAppAlertModal modal;
};

TEST_F(AlertStackTest, FiveAlertsGiveFiveCardsNewestOnTopAnchoredBottomRight) {
    for (int n = 1; n <= 5; ++n) {
        cubit.alert(record(ResponseStatusEnum::info, "Alerta " + std::to_string(n)));
    }
    ASSERT_TRUE(waitForCards(5));
    QCoreApplication::processEvents();  // the column lays its cards out through the event loop
    EXPECT_EQ(cardTexts(modal), (std::vector<std::string>{"Alerta 5", "Alerta 4", "Alerta 3",
                                                          "Alerta 2", "Alerta 1"}));
    const std::vector<CustomAlertCard*> cards = modal.cards();
    // Compares each card with the one before it: the list order and the order on the screen must
    // agree, with the first card having the smallest top.
    for (std::size_t at = 1; at < cards.size(); ++at) {
        EXPECT_LT(cards[at - 1]->geometry().top(), cards[at]->geometry().top());
    }
    for (const CustomAlertCard* card : cards) {
        EXPECT_EQ(card->width(), CustomAlertCard::kWidth);
        EXPECT_GE(card->height(), CustomAlertCard::kMinHeight);
        EXPECT_LE(card->height(), CustomAlertCard::kMaxHeight);
    }
    EXPECT_TRUE(modal.isVisible());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height: a stack
    // at y 300 and 400 high has bottom() 699 but ends at 700. The added one makes it comparable
    // with the host's height less the gap.
    EXPECT_EQ(modal.geometry().bottom() + 1, host.height() - CustomAppAlertModal::kBottomGap);
    EXPECT_GT(modal.geometry().left(), host.width() / 2);
    EXPECT_LE(modal.geometry().right(), host.width());
    saveScreenshot(host, "notification_stack");
}

TEST_F(AlertStackTest, CardLeavesAfterItsDurationAndTheStackGoesWhenEmpty) {
    // Set before the alert is raised, so the card's whole life is measured in the shortened
    // seconds.
    modal.setSecondLength(std::chrono::milliseconds(40));  // 8 s become 320 ms
    cubit.alert(record(ResponseStatusEnum::failed, "Caminho inválido"));
    ASSERT_TRUE(waitForCards(1));
    EXPECT_TRUE(modal.isVisible());
    // At real speed the card's 8 s would outlast the 5 s limit of this wait, so the test relies on
    // the shortened second and not only for speed.
    ASSERT_TRUE(waitForCards(0));
    EXPECT_FALSE(modal.isVisible());
}

TEST_F(AlertStackTest, CloseButtonRemovesTheCardAtOnce) {
    cubit.alert(record(ResponseStatusEnum::success, "Primeiro"));
    cubit.alert(record(ResponseStatusEnum::success, "Segundo"));
    ASSERT_TRUE(waitForCards(2));
    // The last card in the list is the oldest, "Primeiro". The texts are read straight after the
    // click, so closing a card may not wait for a timer or a turn of the event loop.
    auto* close = modal.cards().back()->findChild<QAbstractButton*>("alertCloseButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(cardTexts(modal), (std::vector<std::string>{"Segundo"}));
}

TEST_F(AlertStackTest, CardShowsTheTextOfTheRecord) {
    struct Case {
        ResponseStatusModel response;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {ResponseStatusModel::successful(), "Sucesso"},
        {ResponseStatusModel::plainFailure(), "Error : Falha geral"},
        {record(ResponseStatusEnum::failed, "Caminho inválido"), "Caminho inválido"},
        {record(ResponseStatusEnum::info, "Versão de testes"), "Versão de testes"},
        // Outside text is shown as it is, never as markup.
        {record(ResponseStatusEnum::failed, "<b>teste.LOG</b>"), "<b>teste.LOG</b>"},
    };
    for (std::size_t at = 0; at < cases.size(); ++at) {
        cubit.alert(cases[at].response);
        // The cards of earlier cases stay up while the loop runs, since the second has its real
        // length here; case 0 expects one card, case 1 two, and so on. The newest is at the front,
        // which is where the case's own text is looked for.
        ASSERT_TRUE(waitForCards(at + 1));
        EXPECT_EQ(cardTexts(modal).front(), cases[at].shown);
        auto* text = modal.cards().front()->findChild<QLabel*>("alertText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
    }
}

TEST_F(AlertStackTest, LongTextsAreCutAtFourLinesAndTheStackScrollsAt450) {
    // 120 words of eight characters make 960, far more than four lines of a card can hold, and six
    // such cards are more than the stack's height limit can show.
    std::string words;
    for (int n = 0; n < 120; ++n)
        words += "palavra ";
    for (int n = 0; n < 6; ++n)
        cubit.alert(record(ResponseStatusEnum::failed, words));
    ASSERT_TRUE(waitForCards(6));
    QCoreApplication::processEvents();
    for (const CustomAlertCard* card : modal.cards()) {
        const auto* text = card->findChild<QLabel*>("alertText");
        ASSERT_NE(text, nullptr);
        EXPECT_LE(text->height(), CustomAlertCard::kMaxLines * text->fontMetrics().lineSpacing());
        EXPECT_LE(card->height(), CustomAlertCard::kMaxHeight);
    }
    // The height must equal the limit, not just stay under it, and the scroll range must be above
    // zero: together they show that the stack stopped growing and that the remaining cards can
    // still be reached.
    EXPECT_EQ(modal.height(), CustomAppAlertModal::kMaxHeight);
    auto* scroll = modal.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }, kWaitMs));
}

// The notices of the local storage, with their real texts and paths as long as a user's.
const std::string kDocuments = "/home/operadora.de.campo/Documentos";

// Each call uses the same id, so a second notice of this kind replaces the first instead of
// standing beside it, whatever its message says. The retry action is moved into the notice and
// runs from the card's button.
StandingNotice unsavedNotice(std::vector<UnsavedValue> unsaved, std::function<void()> retry) {
    return {StorageNotices::kUnsavedNoticeId,
            record(ResponseStatusEnum::failed, StorageNotices::unsavedMessage(unsaved)),
            StorageNotices::kRetryText, std::move(retry)};
}

std::vector<StandingNotice> damageNotices() {
    const std::vector<StorageDamage> damages = {
        {StorageDamage::Kind::value, "db_clients",
         kDocuments + "/db_clients-damaged-20261215-134501.json"},
        {StorageDamage::Kind::box, "db_app_static_storage",
         kDocuments + "/db_app_static_storage.box.damaged-20261215-134501", false, 2},
        {StorageDamage::Kind::box, "db_app", kDocuments + "/db_app.box.damaged-20261215-134501-2",
         true, 0},
    };
    std::vector<StandingNotice> notices;
    for (const StorageDamage& damage : damages) {
        // The id is built from the path of the copy, so three damages give three notices that do
        // not replace each other. It is also the same on each call of this function, which lets a
        // test find a card by calling it again. The empty text and action mean a card without an
        // action button.
        notices.push_back({"storage.damage:" + damage.copy.string(),
                           record(ResponseStatusEnum::info, StorageNotices::damageMessage(damage)),
                           {},
                           {}});
    }
    return notices;
}

// Every card shows its whole text and lies inside the window.
void expectWholeCardsInside(const CustomAppAlertModal& modal, const QWidget& window) {
    EXPECT_TRUE(window.rect().contains(QRect(modal.mapTo(&window, QPoint(0, 0)), modal.size())));
    for (const CustomAlertCard* card : modal.cards()) {
        SCOPED_TRACE(card->text().toStdString());
        const auto* text = card->findChild<QLabel*>("alertText");
        ASSERT_NE(text, nullptr);
        // A text that does not fit its card is drawn with a graphics effect, so the absence of one
        // is the sign that nothing was cut.
        EXPECT_EQ(text->graphicsEffect(), nullptr) << "the text is cut";
        // No word, not even a long path, runs out of the text's width.
        const QRect drawn = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 100000),
                                                             Qt::TextWordWrap, text->text());
        // The text is measured again with the label's own font, at the label's width and with
        // practically unlimited height. Word wrap does not break inside a word, so one that is too
        // long makes the measured width larger than the label's; too many lines make the height
        // larger.
        EXPECT_LE(drawn.width(), text->width());
        EXPECT_LE(drawn.height(), text->height()) << "lines fall off the bottom";
        // Sideways inside the window; above 450 px the stack scrolls, so not all are in view.
        const QRect onWindow(card->mapTo(&window, QPoint(0, 0)), card->size());
        EXPECT_GE(onWindow.left(), 0);
        // QRect::right() is the last column inside the rectangle, so a card that touches the edge
        // of a window 1280 wide has 1279 here.
        EXPECT_LE(onWindow.right(), window.width() - 1);
        if (const auto* action = card->findChild<QAbstractButton*>("alertActionButton")) {
            EXPECT_TRUE(card->rect().contains(action->geometry()));
            EXPECT_GE(action->width(), action->sizeHint().width()) << "the button's text is cut";
        }
    }
}

// Standing notices stay until withdrawn or closed, while an ordinary alert leaves after its time;
// their button runs their action; shown again under the same id, a notice is replaced and comes
// to the top.
TEST_F(AlertStackTest, StandingNoticesStayUntilWithdrawnOrClosedAndTheirButtonActs) {
    modal.setSecondLength(std::chrono::milliseconds(20));
    int retries = 0;
    cubit.showNotice(damageNotices().front());
    cubit.showNotice(
        unsavedNotice({{"db_clients", ENOSPC}, {"db_devices", ENOSPC}}, [&] { ++retries; }));
    cubit.alert(record(ResponseStatusEnum::info, "Alerta comum"));
    // All three cards must be seen first; otherwise the wait for two could be met before the
    // ordinary alert had even arrived.
    ASSERT_TRUE(waitForCards(3));
    ASSERT_TRUE(waitForCards(2));
    // Another 200 ms are ten shortened seconds. The standing notices must outlast them, which
    // rules out that they merely have a somewhat longer time than the ordinary alert.
    QTest::qWait(200);
    ASSERT_EQ(modal.cards().size(), 2u);
    expectWholeCardsInside(modal, host);
    saveScreenshot(host, "storage_notices_two");

    CustomAlertCard* unsaved = modal.noticeCard(StorageNotices::kUnsavedNoticeId);
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(unsaved->text(),
              "Não foi possível salvar os clientes e o histórico de "
              "instrumentos: o disco está cheio. Os dados seguem no programa e "
              "serão salvos na próxima alteração.");
    auto* retry = unsaved->findChild<QAbstractButton*>("alertActionButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), "Tentar novamente");
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    // A fresh call of damageNotices() yields the same id as the notice shown above, so the card is
    // found although the notice itself was not kept.
    const CustomAlertCard* damage = modal.noticeCard(damageNotices().front().id);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->findChild<QAbstractButton*>("alertActionButton"), nullptr);

    cubit.showNotice(damageNotices().back());
    cubit.showNotice(unsavedNotice({{"db_app_settings", EROFS}}, [&] { ++retries; }));
    // Two cards were up, the second damage makes three, and the unsaved notice replaces its own
    // card, so the count stays at three instead of four. It also moves from its old place to the
    // front with the new reason, read-only instead of full. No wait is used: showNotice() and
    // withdrawNotice() must act on the cards directly.
    ASSERT_EQ(modal.cards().size(), 3u);
    EXPECT_EQ(modal.cards().front(), modal.noticeCard(StorageNotices::kUnsavedNoticeId));
    EXPECT_EQ(modal.cards().front()->text().toStdString(),
              "Não foi possível salvar as configurações: o disco só permite leitura. Os dados "
              "seguem no programa e serão salvos na próxima alteração.");

    cubit.withdrawNotice(StorageNotices::kUnsavedNoticeId);
    EXPECT_EQ(modal.noticeCard(StorageNotices::kUnsavedNoticeId), nullptr);
    ASSERT_EQ(modal.cards().size(), 2u);
    // With the unsaved notice withdrawn, the front card is the damage shown last; closing it by
    // hand leaves the first damage notice alone.
    QTest::mouseClick(modal.cards().front()->findChild<QAbstractButton*>("alertCloseButton"),
                      Qt::LeftButton);
    ASSERT_EQ(modal.cards().size(), 1u);
    cubit.withdrawNotice(StorageNotices::kUnsavedNoticeId);  // gone already: nothing happens
    EXPECT_EQ(modal.cards().size(), 1u);
}

// The storage's notices over the home screen of a 1280 × 720 window, all at once: read whole,
// inside the window, and looked at.
TEST_F(ShellTest, StorageNoticesOverTheWindowAt1280x720) {
    AppWrapCubit cubit;
    MainWindow window(cubit);
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    NavigationController::toDispose("/app/home");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.appBar()->isVisible(); }, kWaitMs));
    // The checks below measure against the window's real size, so they prove nothing about 1280 ×
    // 720 unless the platform granted exactly that.
    ASSERT_EQ(window.size(), QSize(1280, 720));

    for (const StandingNotice& notice : damageNotices())
        cubit.showNotice(notice);
    // Four stores in one message give the longest unsaved text of these tests, on top of the three
    // damage notices with their long paths.
    cubit.showNotice(unsavedNotice({{"db_clients", ENOSPC},
                                    {"db_companies", ENOSPC},
                                    {"db_devices", ENOSPC},
                                    {"db_app_settings", ENOSPC}},
                                   [] {}));
    QTest::qWait(50);  // the column lays its cards out through the event loop
    ASSERT_EQ(window.alertModal()->cards().size(), 4u);
    expectWholeCardsInside(*window.alertModal(), window);
    saveScreenshot(window, "storage_notices");
}

// Closing the window while a save is still unwritten asks first, with the reason: "Tentar
// novamente" writes it (and closes once it is written, asks again while it cannot be),
// "Fechar sem salvar" closes without it, "Cancelar" stays.
TEST_F(ShellTest, ClosingWithUnsavedDataAsksFirst) {
    // Declared in the order of dependence: the storage keeps its files in the disk's folder and
    // the window is given a pointer to the storage, so at the end the window goes first and the
    // disk last.
    FullDisk disk;
    LocalStorageService storage(disk.folder());
    storage.initUser();
    const auto client = [](int round) {
        return Json::array({Json{{"name", "Cliente " + std::to_string(round)}}});
    };
    // Written while there is still room, so the failures that follow concern changes to a value
    // that was already saved once.
    storage.insertList(LocalStorageService::kClientsKey, client(0));
    disk.fill();
    int round = 1;
    // A filled disk may still take a few small writes, so values are added until one stays
    // unwritten, with 400 as a bound that keeps a disk which never fails from looping for ever.
    // The counter moves on after each insert: if the value of round 7 is the one that fails, round
    // is 8 afterwards, and round - 1 names the value that has to be saved later.
    while (round < 400 && storage.unsaved().empty())
        storage.insertList(LocalStorageService::kClientsKey, client(round++));
    ASSERT_FALSE(storage.unsaved().empty());
    const Json latest = client(round - 1);
    // The failure can come from a full disk or from a limit on the file's size, depending on how
    // the disk was filled, and the dialog must name the one that really happened.
    const std::string reason =
        disk.error() == ENOSPC ? "o disco está cheio" : "o arquivo passou do tamanho permitido";

    AppWrapCubit cubit;
    MainWindow window(cubit);
    window.setStorage(&storage);
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Looks the dialog up anew each time and takes only a visible one, because an answered dialog
    // may remain a child of the window for a while. The test thus never keeps a pointer to a
    // dialog that has been answered.
    const auto question = [&]() -> CustomNotificationDialog* {
        for (auto* dialog : window.findChildren<CustomNotificationDialog*>("unsavedOnClose"))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    };

    // close() returns false when the window refuses the close event. The window stays open and the
    // question appears within the call, without waiting for an answer.
    EXPECT_FALSE(window.close());
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->content().title.toStdString(), "Dados não salvos");
    EXPECT_EQ(question()->content().message.toStdString(),
              "Não foi possível salvar os clientes: " + reason +
                  ". Se o programa for fechado agora, esses dados serão perdidos.");
    ASSERT_NE(question()->alternativeButton(), nullptr);
    EXPECT_EQ(question()->alternativeButton()->text().toStdString(), "Fechar sem salvar");
    saveScreenshot(*question(), "unsaved_on_close");

    question()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(window.isVisible());

    // Still full: the retry fails and the question comes back.
    EXPECT_FALSE(window.close());
    ASSERT_NE(question(), nullptr);
    question()->confirmButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    ASSERT_NE(question(), nullptr);

    // Room is made while the question is still open, so the same button that just failed now
    // succeeds: it writes the value and then closes the window without a second close().
    disk.free();
    question()->confirmButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(storage.unsaved().empty());
    // What reached the storage is the newest value, not the one that was current when the first
    // write failed.
    EXPECT_EQ(storage.getList(LocalStorageService::kClientsKey), latest);

    // Nothing left unsaved: no question.
    window.show();
    EXPECT_TRUE(window.close());

    // "Fechar sem salvar" closes with the value unwritten.
    window.show();
    disk.fill();
    // The filling starts again after the successful save. The round number carries on from before,
    // so each value differs from the one already stored.
    for (int more = 0; more < 400 && storage.unsaved().empty(); ++more)
        storage.insertList(LocalStorageService::kClientsKey, client(round++));
    ASSERT_FALSE(storage.unsaved().empty());
    EXPECT_FALSE(window.close());
    ASSERT_NE(question(), nullptr);
    question()->alternativeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    // Room is given back before the storage is destroyed, which happens ahead of the disk's own
    // clean-up.
    disk.free();
}

TEST(LoadingOverlayTest, ShowsOnInitLoadingBlocksTheWindowAndGoesOnFinishLoading) {
    AppWrapCubit cubit;
    QWidget host;
    host.resize(1280, 720);
    auto* button = new QPushButton("Exportar", &host);
    button->setGeometry(100, 100, 200, 50);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    CustomAppLoadingModal binder(cubit, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    cubit.initLoading("Gerando relatório...");
    // The overlay is created through the event loop, so the getter is null right after
    // initLoading() and must be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return binder.overlay() != nullptr; }, kWaitMs));
    CustomLoadingModal* overlay = binder.overlay();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->message(), "Gerando relatório...");
    // The button is under the overlay: whatever is at its place belongs to the overlay.
    QWidget* hit = host.childAt(button->geometry().center());
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == overlay || overlay->isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton);
    QTest::keyClick(overlay, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    saveScreenshot(host, "loading_overlay");

    // Follows the window's size.
    host.resize(1400, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->geometry() == host.rect(); }, kWaitMs));
    EXPECT_EQ(host.width(), 1400);

    cubit.finishLoading();
    // Two separate waits: first the binder forgets the overlay, then the widget itself disappears
    // from the host. A hidden overlay left behind would pass the first and fail the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return binder.overlay() == nullptr; }, kWaitMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return host.findChild<CustomLoadingModal*>() == nullptr; }, kWaitMs));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(LoadingOverlayTest, LoadingThatEndsWithinOneTurnNeverShows) {
    AppWrapCubit cubit;
    QWidget host;
    host.resize(1280, 720);
    CustomAppLoadingModal binder(cubit, &host);
    host.show();
    cubit.initLoading("Exportando");
    cubit.finishLoading();
    // Both calls came before the event loop ran, so at its next turn loading is already over. The
    // pause gives any queued update time to arrive, and the checks then show that no overlay was
    // made, not even a hidden one.
    QTest::qWait(50);
    EXPECT_EQ(binder.overlay(), nullptr);
    EXPECT_EQ(host.findChild<CustomLoadingModal*>(), nullptr);
}

// One way of answering the dialog and what must follow from it. withCancelAction decides whether
// the content has a cancel action at all; without one the dialog must still close as rejected,
// with no cancel counted.
struct DialogCase {
    const char* name;
    enum class Action { clickCancel, clickConfirm, escape, enter } action;
    bool withCancelAction;
    int expectedCancels;
    int expectedConfirms;
    bool expectRejected;
};

class NotificationDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(NotificationDialogTest, ButtonsAndKeysRunTheirActions) {
    const DialogCase& c = GetParam();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    int cancels = 0;
    int confirms = 0;
    CustomNotificationDialog::Content content{
        .title = "Excluir ensaio?",
        .message = "Tem certeza que deseja excluir este ensaio do seu computador?",
        .iconPath = "assets/icons/delete_128.png",
        .cancelText = "Voltar",
        .confirmText = "Confirmar",
        .onCancel = {},
        .onConfirm =
            [&](CustomNotificationDialog& dialog) {
                ++confirms;
                dialog.accept();
            },
    };
    // When the action is present, it is the one that calls reject(). A dialog that rejected by
    // itself as well would risk a second signal, which the exact count of the spy below guards
    // against.
    if (c.withCancelAction) {
        content.onCancel = [&](CustomNotificationDialog& dialog) {
            ++cancels;
            dialog.reject();
        };
    }
    CustomNotificationDialog dialog(content, &window);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.findChild<QLabel*>("dialogIcon")->isVisible());
    // The content gives "Voltar" as its cancel text, yet the button is expected to read
    // "Cancelar"; the confirm button does take its text from the content.
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancelar");
    EXPECT_EQ(dialog.confirmButton()->text(), "Confirmar");
    EXPECT_EQ(dialog.cancelButton()->height(), CustomNotificationDialog::kButtonHeight);
    EXPECT_EQ(dialog.confirmButton()->height(), CustomNotificationDialog::kButtonHeight);
    // The dialog's width follows its parent's: for a window 1280 wide it must lie between 384 and
    // 512 pixels.
    EXPECT_GE(dialog.width(), static_cast<int>(window.width() * 0.30));
    EXPECT_LE(dialog.width(), static_cast<int>(window.width() * 0.40));
    EXPECT_GE(dialog.height(), 150);

    switch (c.action) {
        case DialogCase::Action::clickCancel:
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            break;
        case DialogCase::Action::clickConfirm:
            QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
            break;
        case DialogCase::Action::escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // Escape has to take the same path as the cancel button, including the content's
            // cancel action, and not just close the dialog.
            break;
        case DialogCase::Action::enter:
            QTest::keyClick(&dialog, Qt::Key_Return);
            break;
    }
    EXPECT_EQ(cancels, c.expectedCancels);
    EXPECT_EQ(confirms, c.expectedConfirms);
    // Confirming ends in accept(), which does not emit rejected, so the spy stays at 0; both ways
    // of cancelling give exactly 1.
    EXPECT_EQ(rejected.count(), c.expectRejected ? 1 : 0);
    EXPECT_FALSE(dialog.isVisible());
}

// The cases cover both ways to cancel, each with and without an action, and both ways to confirm.
// The name of a case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores only; a space would be refused by GoogleTest.
INSTANTIATE_TEST_SUITE_P(
    Actions, NotificationDialogTest,
    ::testing::Values(
        DialogCase{"cancelButton", DialogCase::Action::clickCancel, true, 1, 0, true},
        DialogCase{"cancelButtonWithoutAction", DialogCase::Action::clickCancel, false, 0, 0, true},
        DialogCase{"confirmButton", DialogCase::Action::clickConfirm, true, 0, 1, false},
        DialogCase{"escape", DialogCase::Action::escape, true, 1, 0, true},
        DialogCase{"escapeWithoutAction", DialogCase::Action::escape, false, 0, 0, true},
        DialogCase{"enter", DialogCase::Action::enter, true, 0, 1, false}),
    [](const ::testing::TestParamInfo<DialogCase>& param) { return param.param.name; });

TEST(NotificationDialogLayoutTest, DialogWithoutIconHidesThePictureAndShowsTheTexts) {
    QWidget window;
    window.resize(1280, 720);
    window.show();
    CustomNotificationDialog dialog(
        {.title = "Deseja sair?",
         .message = "Ao sair sem gerar o relatório, as informações preenchidas serão perdidas",
         .iconPath = "",
         .cancelText = "",
         .confirmText = "Sair",
         .onCancel = {},
         .onConfirm = [](CustomNotificationDialog& d) { d.accept(); }},
        &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The icon label exists even when it is not shown: it is found by name and only hidden, so
    // code that looks it up need not expect null.
    EXPECT_FALSE(dialog.findChild<QLabel*>("dialogIcon")->isVisible());
    EXPECT_EQ(dialog.findChild<QLabel*>("dialogTitle")->text(), "Deseja sair?");
    EXPECT_EQ(dialog.confirmButton()->text(), "Sair");
    saveScreenshot(dialog, "notification_dialog");
}

}  // namespace
}  // namespace zelmor
