// The device screens in the real window, end to end: zelmor-sim stands for a plugged instrument
// on a pseudo-terminal, the scripted monitor library reports it, and the program's transport,
// registry, test file service and DeviceCubit feed the screens on Qt's offscreen platform.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "core/i18n/qt_translations.h"
#include "core/services/folder_picker.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "kovu_comm_usb/device_cubit.h"
#include "report/pdf_service.h"
#include "support/alert_recorder.h"
#include "support/simulated_instrument.h"
#include "ui/devices/custom_device_connected_card.h"
#include "ui/devices/custom_device_history_card.h"
#include "ui/devices/custom_device_info_card.h"
#include "ui/devices/custom_horizontal_drag_row.h"
#include "ui/devices/custom_integer_selection_card.h"
#include "ui/devices/custom_language_card.h"
#include "ui/devices/custom_test_table_card.h"
#include "ui/devices/custom_tests_view.h"
#include "ui/devices/device_home_page.h"
#include "ui/devices/device_info_page.h"
#include "ui/devices/device_module.h"
#include "ui/devices/device_tests_listed_page.h"
#include "ui/devices/device_tests_saved_page.h"
#include "ui/kit/custom_app_scaffold.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/modules/result_frame.h"
#include "ui/modules/result_screens.h"
#include "ui/report/custom_report_summary_modal.h"
#include "ui/report/device_report_create_view.h"
#include "ui/report/report_screens.h"
#include "ui/report_test_support.h"
#include "kovu_comm_usb/new_tests_notice.h"
#include "ui/shell/custom_app_alert_modal.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/shell/dialog_folder_picker.h"
#include "ui/shell/custom_sidebar.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_host.h"
#include "ui/shell/sidebar_cubit.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The registry sees a plug at the monitor's next poll (2.5 s), the screens at the cubit's next
// refresh (2 s), the first status a moment later.
constexpr int kDeviceWaitMs = 20000;

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void saveSettledScreenshot(QWidget& widget, const QString& name) {
    // New pages fade in; the picture is of the page as it settles.
    QTest::qWait(600);
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString path = QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png");
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// The screen `View` on a route's page, which may sit inside the sidebar frame.
template <typename View>
View* screenOn(QWidget* routePage) {
    return routePage != nullptr ? routePage->findChild<View*>() : nullptr;
}

class DeviceScreensFlow : public SimulatedInstrumentTest {
protected:
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        module = std::make_unique<DeviceModule>([this]() -> DeviceService& { return *registry; },
                                                [this]() -> TestFileService& { return *tests; });
        users = std::make_unique<UserLocalStorageService>(*storage);
        users->init();
        RouteTable routes = RouteTable::standard();
        module->registerRoutes(routes, sidebar);
        registerResultScreens(routes, *module);
        registerReportScreens(routes, *module,
                              [this]() -> UserLocalStorageService& { return *users; });
        window = std::make_unique<MainWindow>(AppWrapCubit::instance(), std::move(routes));
        window->configureAndShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The offscreen screen is 800 pixels square; a technician's screen is wider.
        window->showNormal();
        window->resize(1366, 900);
        NavigationController::toDispose(DeviceHomeView::kRoute);
        ASSERT_NE(home(), nullptr);
    }

    void TearDown() override {
        window.reset();
        module.reset();
    }

    // The instrument reports its status every second, so the screens follow it quickly.
    QStringList simArguments(int testCount, std::optional<int> unplugAfter = std::nullopt) const {
        return SimulatedInstrumentTest::simArguments(testCount, unplugAfter,
                                                     {"--status-every", "1"});
    }

    QWidget* currentPage() const { return window->pageHost()->currentPage(); }
    DeviceHomeView* home() const { return screenOn<DeviceHomeView>(currentPage()); }
    DeviceInfoView* info() const { return screenOn<DeviceInfoView>(currentPage()); }
    DeviceTestsListedView* listed() const { return screenOn<DeviceTestsListedView>(currentPage()); }
    DeviceTestsSavedView* saved() const { return screenOn<DeviceTestsSavedView>(currentPage()); }

    // The result screen once its tests have loaded; null when it does not come.
    TestResultFrame* waitForLoadedResult() const {
        TestResultFrame* result = nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                result = screenOn<TestResultFrame>(currentPage());
                return result != nullptr && !result->isLoading() && result->body() != nullptr;
            },
            kDeviceWaitMs);
        return loaded ? result : nullptr;
    }

    // The connected card of the simulated instrument once its first status has been shown.
    CustomDeviceConnectedCard* waitForConnectedCard(int testCount) {
        CustomDeviceConnectedCard* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                if (home() == nullptr)
                    return false;
                for (CustomDeviceConnectedCard* card : home()->connectedCards()) {
                    if (card->findChild<QLabel*>("deviceConnectedSerial")->text() == kSerial &&
                        int(card->device()->tests->size()) == testCount) {
                        found = card;
                    }
                }
                return found != nullptr;
            },
            kDeviceWaitMs);
        return found;
    }

    // Opens the simulated instrument from the home screen, as the user does.
    void openInstrument(int testCount) {
        CustomDeviceConnectedCard* card = waitForConnectedCard(testCount);
        ASSERT_NE(card, nullptr) << sim->output();
        QTest::mouseClick(card, Qt::LeftButton);
        ASSERT_EQ(NavigationController::currentPath(), DeviceInfoView::kRoute);
        ASSERT_NE(info(), nullptr);
    }

    // A sidebar row, as the user clicks it (the "Ensaios" group opens first); then waits for
    // its screen.
    void clickSidebar(const QString& title, const std::string& route) {
        auto* bar = currentPage()->findChild<CustomSidebar*>();
        ASSERT_NE(bar, nullptr);
        SidebarRow* row = bar->rowTitled(title);
        if (row == nullptr || !row->isVisible()) {
            SidebarRow* group = bar->rowTitled("Ensaios");
            ASSERT_NE(group, nullptr);
            QTest::mouseClick(group, Qt::LeftButton);
            QTest::qWait(50);
            row = bar->rowTitled(title);
        }
        ASSERT_NE(row, nullptr) << title.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return NavigationController::currentPath() == route; }, 2000))
            << NavigationController::currentPath();
    }

    static std::map<QString, QString> infoRows(const CustomDeviceInfoCard& card) {
        std::map<QString, QString> rows;
        const auto labels = card.findChildren<QLabel*>("deviceInfoLabel");
        const auto values = card.findChildren<QLabel*>("deviceInfoValue");
        for (qsizetype at = 0; at < labels.size() && at < values.size(); ++at)
            rows[labels[at]->text()] = values[at]->text();
        return rows;
    }

    SidebarCubit sidebar;
    std::unique_ptr<UserLocalStorageService> users;
    std::unique_ptr<DeviceModule> module;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Simulator> sim;
};

TEST_F(DeviceScreensFlow, AnEmptyRegistryShowsNoConnectedAndNoRememberedInstrument) {
    DeviceHomeView* view = home();
    EXPECT_TRUE(view->connectedCards().isEmpty());
    EXPECT_TRUE(view->historyCards().isEmpty());
    EXPECT_TRUE(view->connectedRow()->emptyLabel()->isVisible());
    EXPECT_EQ(view->connectedRow()->emptyLabel()->text(), "Nenhum dispositivo conectado");
    EXPECT_TRUE(view->historyEmptyLabel()->isVisible());
    EXPECT_EQ(view->historyEmptyLabel()->text(), "Nenhum dispositivo disponível");
    saveSettledScreenshot(*window, "device_home_empty");
}

TEST_F(DeviceScreensFlow, APluggedInstrumentAppearsUnderConnectedAndOpensItsInformation) {
    sim = std::make_unique<Simulator>(simArguments(3));
    ASSERT_TRUE(sim->started());
    CustomDeviceConnectedCard* card = waitForConnectedCard(3);
    ASSERT_NE(card, nullptr) << sim->output();
    EXPECT_EQ(card->findChild<QLabel*>("deviceConnectedModel")->text(), "TALON15");
    EXPECT_EQ(card->findChild<QLabel*>("deviceConnectedKind")->text(), "Megôhmetro");
    EXPECT_EQ(card->size(), QSize(349, 200));
    EXPECT_TRUE(home()->historyCards().isEmpty());
    EXPECT_TRUE(card->isVisible());
    saveSettledScreenshot(*window, "device_home_connected");

    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(NavigationController::currentPath(), DeviceInfoView::kRoute);
    DeviceInfoView* view = info();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->infoCard()->isVisible());
    const auto rows = infoRows(*view->infoCard());
    EXPECT_EQ(rows.at("Número de série:"), kSerial);
    EXPECT_EQ(rows.at("Nome do dispositivo:"), "Megôhmetro");
    EXPECT_EQ(rows.at("Modelo do dispositivo:"), "TALON15");
    EXPECT_EQ(rows.at("Versão do sistema do dispositivo:"), "2.1.0");
    EXPECT_EQ(rows.at("Quantidade de ensaios:"), "3");
    EXPECT_FALSE(rows.at("Certificado de calibração:").isEmpty());
    EXPECT_TRUE(rows.at("Memória usada:").endsWith(" %"));
    ASSERT_NE(view->languageCard(), nullptr);
    EXPECT_EQ(view->languageCard()->dropdown()->currentText(), "Português");
    ASSERT_NE(view->inactivityCard(), nullptr);
    EXPECT_EQ(view->inactivityCard()->label(), "Inatividade");
    EXPECT_EQ(view->disconnectedLabel(), nullptr);
    saveSettledScreenshot(*window, "device_info_connected");
}

TEST_F(DeviceScreensFlow, FiveInstrumentsOverflowTheRowAndTheWheelReachesTheFifth) {
    // One instrument of each kind, as the demo plugs them in.
    const char* models[] = {"TALON15", "MARLO10", "MARLO1", "QUILL", "VENTO8000"};
    std::vector<std::unique_ptr<Simulator>> sims;
    for (const char* model : models) {
        const QString serial = QString("ZD-%1").arg(model);
        sims.push_back(std::make_unique<Simulator>(
            QStringList{"--model", model, "--serial", serial, "--tests", "2", "--status-every", "1",
                        "--drive", QString::fromStdString((root / model).string()),
                        "--monitor-file", QString::fromStdString(monitorFile.string())}));
        ASSERT_TRUE(sims.back()->started());
    }
    window->resize(1280, 720);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto cards = home()->connectedCards();
            return cards.size() == 5 &&
                   std::all_of(cards.begin(), cards.end(), [](CustomDeviceConnectedCard* card) {
                       return !card->device()->serialNumber.empty();
                   });
        },
        kDeviceWaitMs));
    CustomHorizontalDragRow* row = home()->connectedRow();
    const auto inView = [row](QWidget* card) {
        const QRect shown(card->mapTo(row->viewport(), QPoint(0, 0)), card->size());
        return row->viewport()->rect().contains(shown);
    };
    QWidget* fifth = home()->connectedCards().back();
    // The page lays the new cards out in a few passes; then the fifth lies beyond the right edge.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->overflows() && !inView(fifth); }, 3000));
    EXPECT_TRUE(row->horizontalScrollBar()->isVisible());
    saveSettledScreenshot(*window, "device_home_five_instruments");

    // The wheel over the row, turned towards the user, as a mouse sends it.
    for (int notch = 0; notch < 10 && !inView(fifth); ++notch) {
        const QPoint at = row->viewport()->rect().center();
        QWheelEvent wheel(at, row->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row->viewport(), &wheel);
    }
    EXPECT_TRUE(inView(fifth));
    saveSettledScreenshot(*window, "device_home_five_instruments_scrolled");

    // Enter on the focused fifth card opens it.
    QApplication::setActiveWindow(window.get());
    fifth->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(fifth->hasFocus());
    saveSettledScreenshot(*window, "device_home_focused_card");
    QTest::keyClick(fifth, Qt::Key_Return);
    EXPECT_EQ(NavigationController::currentPath(), DeviceInfoView::kRoute);
}

TEST_F(DeviceScreensFlow, ChoosingAnInactivityTimeSendsTheSettingsTheInstrumentReportsBack) {
    sim = std::make_unique<Simulator>(simArguments(1));
    openInstrument(1);
    QComboBox* dropdown = info()->inactivityCard()->dropdown();

    // It starts at what the instrument reported (the simulator's own ten minutes).
    EXPECT_EQ(dropdown->currentText(), "10 minutos");

    // The user opens the list, moves to "25 minutos" and takes it.
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QAbstractItemView* list = dropdown->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    EXPECT_LE(list->height(), 300);
    const QModelIndex choice = dropdown->model()->index(24, 0);
    EXPECT_EQ(choice.data().toString(), "25 minutos");
    list->setCurrentIndex(choice);
    list->scrollTo(choice);
    saveSettledScreenshot(*list->window(), "device_info_inactivity_list");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(dropdown->currentText(), "25 minutos");

    const std::optional<std::string> config = sim->waitForLine("config ");
    ASSERT_TRUE(config) << sim->output();
    // Portuguese, 25 minutes, and the megohmmeter's temperature unit (celsius).
    EXPECT_NE(config->find("language=0 inactivity=25 temperatureUnit=0"), std::string::npos)
        << *config;
    // The instrument's next status carries the new time.
    ASSERT_TRUE(sim->waitForLine("inactivity=25", 10000)) << sim->output();
    const DevicePtr device = info()->infoCard()->device();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->system->inactivityTime == 25; }, 5000));
    EXPECT_EQ(dropdown->currentText(), "25 minutos");
}

TEST_F(DeviceScreensFlow, ADownloadedTestIsCopiedAndListedUnderDownloadedTests) {
    sim = std::make_unique<Simulator>(simArguments(2));
    openInstrument(2);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    DeviceTestsListedView* onInstrument = listed();
    ASSERT_NE(onInstrument, nullptr);
    ASSERT_NE(onInstrument->panel(), nullptr);
    EXPECT_EQ(onInstrument->panel()->titleLabel()->text(), "Todos os ensaios no dispositivo");
    ASSERT_EQ(onInstrument->panel()->rows().size(), 2u);
    saveSettledScreenshot(*window, "device_tests_listed");

    CustomTestTableCard* row = onInstrument->panel()->rows().front();
    const TestPtr test = row->test();
    ASSERT_NE(row->downloadButton(), nullptr);
    EXPECT_EQ(row->viewButton(), nullptr);
    QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
    const fs::path copy =
        root / "docs" / "Zelmor" / "Tests" / kSerial / (std::to_string(test->index) + ".LOG");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(copy); }, 10000)) << copy;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test->pathLocal.empty(); }, 5000));
    // The row on screen loses its download button as soon as the copy is written, without a
    // search, a sort or another page.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& rows = onInstrument->panel()->rows();
            return !rows.empty() && rows.front()->test() == test &&
                   rows.front()->downloadButton() == nullptr;
        },
        1500));
    EXPECT_NE(onInstrument->panel()->rows()[1]->downloadButton(), nullptr);

    clickSidebar("Ensaios baixados", DeviceTestsSavedView::kRoute);
    DeviceTestsSavedView* downloaded = saved();
    ASSERT_NE(downloaded, nullptr);
    ASSERT_NE(downloaded->panel(), nullptr);
    EXPECT_EQ(downloaded->panel()->titleLabel()->text(),
              "Todos os ensaios deste dispositivo baixados em seu computador");
    ASSERT_EQ(downloaded->panel()->rows().size(), 1u);
    EXPECT_EQ(downloaded->panel()->rows().front()->test(), test);
    EXPECT_NE(downloaded->panel()->rows().front()->viewButton(), nullptr);
    EXPECT_EQ(downloaded->panel()->rows().front()->downloadButton(), nullptr);
    saveSettledScreenshot(*window, "device_tests_saved");
}

// The instrument's tab asks about the instrument, warns for a test that has no copy on the
// computer, and "Baixar e excluir" erases it only once its copy is written whole.
TEST_F(DeviceScreensFlow, DeletingATestNotYetDownloadedWarnsAndCanDownloadItFirst) {
    // A small laptop's screen: the dialogs and the settings must fit it.
    window->resize(1280, 720);
    sim = std::make_unique<Simulator>(simArguments(3));
    openInstrument(3);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    DeviceTestsListedView* view = listed();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->panel(), nullptr);
    ASSERT_EQ(view->panel()->rows().size(), 3u);

    CustomTestTableCard* row = view->panel()->rows().front();
    const TestPtr test = row->test();
    const fs::path original = test->pathDevice;
    const auto originalSize = fs::file_size(original);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->deleteConfirmation() != nullptr; }, 2000));
    CustomNotificationDialog* dialog = row->deleteConfirmation();
    EXPECT_EQ(dialog->content().title, "Excluir ensaio do dispositivo?");
    EXPECT_EQ(dialog->content().message,
              "Tem certeza que deseja excluir este ensaio do dispositivo TALON15 ZLM-0001? Ele "
              "será apagado da memória do dispositivo. Este ensaio ainda não foi baixado para o "
              "seu computador e será perdido.");
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancelar");
    ASSERT_NE(dialog->alternativeButton(), nullptr);
    EXPECT_EQ(dialog->alternativeButton()->text(), "Excluir mesmo assim");
    EXPECT_EQ(dialog->confirmButton()->text(), "Baixar e excluir");
    for (QPushButton* button :
         {dialog->cancelButton(), dialog->alternativeButton(), dialog->confirmButton()}) {
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    }
    saveSettledScreenshot(*dialog, "device_tests_listed_delete_not_downloaded");

    AlertRecorder alerts;
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    const fs::path copy =
        root / "docs" / "Zelmor" / "Tests" / kSerial / (std::to_string(test->index) + ".LOG");
    const std::optional<std::string> deleted = sim->waitForLine("deleted test ");
    ASSERT_TRUE(deleted) << sim->output();
    EXPECT_NE(deleted->find("deleted test " + std::to_string(test->index)), std::string::npos);
    // The copy was whole before the instrument lost the original.
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), originalSize);
    EXPECT_FALSE(fs::exists(original));

    // Once the instrument has done it, the row goes and the notice says so.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->panel() != nullptr && view->panel()->rows().size() == 2u; }, 5000));
    for (CustomTestTableCard* left : view->panel()->rows())
        EXPECT_NE(left->test(), test);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& alert : alerts.alerts()) {
                if (alert == AlertRecorder::Alert(ResponseStatusEnum::success,
                                                  "Ensaio " + test->name + " excluído com sucesso"))
                    return true;
            }
            return false;
        },
        3000));

    clickSidebar("Ensaios baixados", DeviceTestsSavedView::kRoute);
    ASSERT_NE(saved(), nullptr);
    ASSERT_NE(saved()->panel(), nullptr);
    ASSERT_EQ(saved()->panel()->rows().size(), 1u);
    EXPECT_EQ(saved()->panel()->rows().front()->test(), test);
}

// A downloaded test: the instrument's dialog still names the instrument but has nothing to
// warn about; the row leaves once the instrument has erased it. The computer's tab asks about
// the computer's copy.
TEST_F(DeviceScreensFlow, TheDeleteDialogOfEachTabSaysWhatIsErased) {
    // A small laptop's screen: the dialogs and the settings must fit it.
    window->resize(1280, 720);
    sim = std::make_unique<Simulator>(simArguments(2));
    openInstrument(2);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    DeviceTestsListedView* view = listed();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->panel(), nullptr);
    ASSERT_EQ(view->panel()->rows().size(), 2u);
    const TestPtr test = view->panel()->rows().front()->test();
    QTest::mouseClick(view->panel()->rows().front()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test->isSavedLocal(); }, 10000));

    CustomTestTableCard* row = view->panel()->rows().front();
    ASSERT_EQ(row->test(), test);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->deleteConfirmation() != nullptr; }, 2000));
    CustomNotificationDialog* dialog = row->deleteConfirmation();
    EXPECT_EQ(dialog->content().message,
              "Tem certeza que deseja excluir este ensaio do dispositivo TALON15 ZLM-0001? Ele "
              "será apagado da memória do dispositivo.");
    EXPECT_EQ(dialog->alternativeButton(), nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), "Confirmar");
    saveSettledScreenshot(*dialog, "device_tests_listed_delete_downloaded");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(sim->waitForLine("deleted test " + std::to_string(test->index))) << sim->output();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->panel() != nullptr && view->panel()->rows().size() == 1u; }, 5000));
    EXPECT_TRUE(test->pathDevice.empty());
    EXPECT_TRUE(fs::exists(test->pathLocal));

    clickSidebar("Ensaios baixados", DeviceTestsSavedView::kRoute);
    ASSERT_NE(saved(), nullptr);
    ASSERT_NE(saved()->panel(), nullptr);
    CustomTestTableCard* local = saved()->panel()->rows().front();
    QTest::mouseClick(local->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->deleteConfirmation() != nullptr; }, 2000));
    EXPECT_EQ(local->deleteConfirmation()->content().title, "Excluir ensaio?");
    EXPECT_EQ(local->deleteConfirmation()->content().message,
              "Tem certeza que deseja excluir este ensaio do seu computador?");
    EXPECT_EQ(local->deleteConfirmation()->alternativeButton(), nullptr);
    QTest::mouseClick(local->deleteConfirmation()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(test->pathLocal));
}

// An instrument that does not carry out the delete: "Excluir mesmo assim" downloads nothing,
// the test stays listed and the notice says it was not erased.
TEST_F(DeviceScreensFlow, ATestTheInstrumentDoesNotEraseStaysListed) {
    sim = std::make_unique<Simulator>(SimulatedInstrumentTest::simArguments(
        2, std::nullopt, {"--status-every", "1", "--refuse-deletes"}));
    openInstrument(2);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    DeviceTestsListedView* view = listed();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->panel(), nullptr);
    CustomTestTableCard* row = view->panel()->rows().front();
    const TestPtr test = row->test();
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->deleteConfirmation() != nullptr; }, 2000));
    AlertRecorder alerts;
    QTest::mouseClick(row->deleteConfirmation()->alternativeButton(), Qt::LeftButton);
    ASSERT_TRUE(sim->waitForLine("refused")) << sim->output();
    ASSERT_TRUE(alerts.waitFor(1, 10000));
    EXPECT_EQ(
        alerts.alerts().front(),
        AlertRecorder::Alert(ResponseStatusEnum::failed,
                             "O dispositivo não confirmou a exclusão do ensaio " + test->name));
    EXPECT_FALSE(test->isSavedLocal());
    EXPECT_FALSE(test->pathDevice.empty());
    QTest::qWait(300);
    ASSERT_NE(view->panel(), nullptr);
    EXPECT_EQ(view->panel()->rows().size(), 2u);
}

// An instrument whose first status comes late (here 6 s after the port opened, long after its
// drive was read): its settings stay disabled until then, its tests are listed once its serial
// number is known, and a language byte the program does not know is sent back as it came.
TEST_F(DeviceScreensFlow, AnInstrumentThatReportsLateGetsItsSettingsAndTestsThen) {
    // A small laptop's screen: the dialogs and the settings must fit it.
    window->resize(1280, 720);
    sim = std::make_unique<Simulator>(SimulatedInstrumentTest::simArguments(
        2, std::nullopt, {"--status-every", "2", "--first-status-after", "6", "--language", "7"}));
    CustomDeviceConnectedCard* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (home() == nullptr || home()->connectedCards().isEmpty())
                return false;
            card = home()->connectedCards().front();
            return true;
        },
        kDeviceWaitMs))
        << sim->output();
    const DevicePtr device = card->device();
    ASSERT_FALSE(device->hasLoadUsbData);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_NE(info(), nullptr);
    DeviceInfoView* view = info();
    ASSERT_NE(view->languageCard(), nullptr);
    EXPECT_FALSE(view->languageCard()->isEnabled());
    EXPECT_FALSE(view->inactivityCard()->isEnabled());
    ASSERT_NE(view->waitingLabel(), nullptr);
    EXPECT_TRUE(view->waitingLabel()->isVisible());
    // The settings sit under the information card: scrolled to, as the user does.
    const auto scrollToSettings = [&] {
        auto* scroll = view->scaffold()->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    };
    scrollToSettings();
    saveSettledScreenshot(*window, "device_info_waiting_for_status");

    ASSERT_TRUE(sim->waitForLine("status sent", 20000)) << sim->output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->languageCard()->isEnabled(); }, 5000));
    EXPECT_TRUE(view->inactivityCard()->isEnabled());
    EXPECT_FALSE(view->waitingLabel()->isVisible());
    EXPECT_EQ(view->inactivityCard()->dropdown()->currentText(), "10 minutos");
    // Language 7 is none of the three: nothing is chosen.
    EXPECT_EQ(view->languageCard()->dropdown()->currentIndex(), -1);
    scrollToSettings();
    saveSettledScreenshot(*window, "device_info_unknown_language");

    QComboBox* dropdown = view->inactivityCard()->dropdown();
    dropdown->setCurrentIndex(24);
    emit dropdown->activated(24);
    const std::optional<std::string> config = sim->waitForLine("config ");
    ASSERT_TRUE(config) << sim->output();
    EXPECT_NE(config->find("language=7 inactivity=25"), std::string::npos) << *config;

    // The drive was read before the serial number came; the tests are the instrument's now.
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    ASSERT_NE(listed(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listed()->panel() != nullptr && listed()->panel()->rows().size() == 2u; },
        5000));
}

TEST_F(DeviceScreensFlow, AnUnpluggedInstrumentLosesItsSettingsAndMovesToHistory) {
    sim = std::make_unique<Simulator>(simArguments(1, 8));
    openInstrument(1);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    ASSERT_NE(listed(), nullptr);
    ASSERT_NE(listed()->panel(), nullptr);

    // Pulled while its tests are on screen: the list gives way to the reason.
    ASSERT_TRUE(sim->waitForLine("unplugged", 20000)) << sim->output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed()->messageLabel() != nullptr; }, 8000));
    EXPECT_EQ(listed()->panel(), nullptr);
    EXPECT_EQ(listed()->messageLabel()->text(), "Conecte o dispositivo para visualizar os ensaios");
    saveSettledScreenshot(*window, "device_tests_listed_unplugged");

    clickSidebar("Configurações", DeviceInfoView::kRoute);
    ASSERT_NE(info(), nullptr);
    ASSERT_NE(info()->disconnectedLabel(), nullptr);
    EXPECT_EQ(info()->disconnectedLabel()->text(),
              "Conecte o dispositivo para alterar configurações");
    EXPECT_EQ(info()->languageCard(), nullptr);
    EXPECT_EQ(info()->inactivityCard(), nullptr);
    saveSettledScreenshot(*window, "device_info_history");

    clickSidebar("Voltar para a tela inicial", DeviceHomeView::kRoute);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return home()->connectedCards().isEmpty() && home()->historyCards().size() == 1; },
        5000));
    const CustomDeviceHistoryCard* card = home()->historyCards().front();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->findChild<QLabel*>("deviceHistoryTitle")->text(), "TALON15 - MEGÔHMETRO");
    EXPECT_EQ(card->findChild<QLabel*>("deviceHistorySerial")->text(), kSerial);
    EXPECT_EQ(card->height(), 90);
    saveSettledScreenshot(*window, "device_home_history");

    // A remembered instrument still opens, with the notice and without settings.
    AlertRecorder alerts;
    QTest::mouseClick(home()->historyCards().front(), Qt::LeftButton);
    ASSERT_EQ(NavigationController::currentPath(), DeviceInfoView::kRoute);
    ASSERT_NE(info()->disconnectedLabel(), nullptr);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back().second,
              "Dispositivo em modo histórico. Algumas funcionalidades não estão disponíveis");
}

// Instruments number their tests from 1 again once their memory is cleared: test 2 on the
// instrument is another recording than the test 2 downloaded long ago. It is listed with its
// download button, stored beside the old copy, and both are downloaded tests.
TEST_F(DeviceScreensFlow, ASecondRecordingOfANumberIsDownloadedBesideTheFirst) {
    const fs::path folder = files->instrumentFolder(kSerial);
    TestLogBuilder::megohmmeter(TestLogBuilder::kTalon15)
        .serialNumber(kSerial)
        .index(2)
        .name("ANTIGO 2")
        .createdAt(1'600'000'000)
        .megohmmeterEntry(5000.0f, 0.001f, 1000.0f, 0)
        .totalEntries(1)
        .writeTo(folder / "2.LOG");
    const std::vector<std::uint8_t> oldBytes = bytesOf(folder / "2.LOG");
    tests->init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tests->tests().size() == 1u; }, 5000));

    sim = std::make_unique<Simulator>(simArguments(2));
    // The instrument's two tests and the old copy.
    openInstrument(3);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    ASSERT_NE(listed(), nullptr);
    ASSERT_NE(listed()->panel(), nullptr);
    ASSERT_EQ(listed()->panel()->rows().size(), 2u);
    CustomTestTableCard* second = nullptr;
    for (CustomTestTableCard* row : listed()->panel()->rows()) {
        EXPECT_NE(row->downloadButton(), nullptr) << row->test()->name;
        if (row->test()->index == 2)
            second = row;
    }
    ASSERT_NE(second, nullptr);
    const TestPtr test = second->test();
    EXPECT_NE(test->name, "ANTIGO 2");
    AlertRecorder alerts;
    QTest::mouseClick(second->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test->pathLocal.empty(); }, 10000));
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              AlertRecorder::Alert(ResponseStatusEnum::success,
                                   "Ensaio " + test->name + " baixado com sucesso"));

    // The new copy is named by its recording time; the old one is as it was, byte for byte.
    const std::string recorded = test->createdAt->toUTC().toString("yyyyMMdd-HHmmss").toStdString();
    EXPECT_EQ(fs::path(test->pathLocal), folder / ("2-" + recorded + ".LOG"));
    EXPECT_EQ(bytesOf(test->pathLocal), bytesOf(test->pathDevice));
    EXPECT_EQ(bytesOf(folder / "2.LOG"), oldBytes);

    clickSidebar("Ensaios baixados", DeviceTestsSavedView::kRoute);
    ASSERT_NE(saved(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return saved()->panel() != nullptr && saved()->panel()->rows().size() == 2u; },
        5000));
    std::set<std::string> names;
    for (CustomTestTableCard* row : saved()->panel()->rows())
        names.insert(row->test()->name);
    EXPECT_EQ(names, (std::set<std::string>{"ANTIGO 2", test->name}));
    saveSettledScreenshot(*window, "device_tests_saved_two_recordings");

    // Downloaded again: nothing is written, and the notification says so.
    tests->downloadFromDevice({test});
    ASSERT_TRUE(alerts.waitFor(2));
    EXPECT_EQ(alerts.alerts().back(),
              AlertRecorder::Alert(ResponseStatusEnum::info,
                                   "O ensaio " + test->name + " já está no seu computador"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    window->resize(1280, 720);
    saveSettledScreenshot(*window, "device_tests_saved_already_downloaded");
}

// What the technician came for: two tests downloaded from the instrument, opened together, and a
// PDF report of both handed over from the wizard.
TEST_F(DeviceScreensFlow, TwoDownloadedTestsBecomeOnePdfReport) {
    const fs::path out = root / "relatorios";
    fs::create_directories(out);
    auto viewer = std::make_shared<RecordingViewer>();
    PdfService& pdf = PdfService::instance();
    pdf.setUrlLauncher(viewer);
    pdf.setFolderPicker(std::make_shared<FunctionFolderPicker>(
        [&](const std::string&) { return std::optional<std::string>(out.string()); }));
    pdf.init();

    sim = std::make_unique<Simulator>(simArguments(2));
    openInstrument(2);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    ASSERT_NE(listed(), nullptr);
    ASSERT_NE(listed()->panel(), nullptr);
    ASSERT_EQ(listed()->panel()->rows().size(), 2u);
    TestList downloadedTests;
    for (CustomTestTableCard* row : listed()->panel()->rows()) {
        downloadedTests.push_back(row->test());
        QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row->test()->pathLocal.empty(); }, 10000));
    }

    clickSidebar("Ensaios baixados", DeviceTestsSavedView::kRoute);
    ASSERT_NE(saved(), nullptr);
    CustomTestsView* panel = saved()->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 2u);
    for (CustomTestTableCard* row : panel->rows())
        QTest::mouseClick(row->checkbox(), Qt::LeftButton, {},
                          QPoint(12, row->checkbox()->height() / 2));
    QTest::mouseClick(panel->openSelectedButton(), Qt::LeftButton);
    TestResultFrame* result = waitForLoadedResult();
    ASSERT_NE(result, nullptr);

    click(result->reportButton());
    DeviceReportCreateView* wizard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (wizard = screenOn<DeviceReportCreateView>(currentPage())) != nullptr; },
        5000));
    ASSERT_EQ(wizard->report()->tests.size(), 2u);
    auto* name = wizard->stepPage()->findChild<CustomReactiveTextFormField*>("nameControl");
    ASSERT_NE(name, nullptr);
    name->editor()->setFocus();
    QTest::keyClicks(name->editor(), "Subestacao Norte");
    CustomReportSummaryModal* summary = nullptr;
    for (int press = 0; press < 8 && summary == nullptr; ++press) {
        click(wizard->forwardButton());
        QTest::qWait(50);
        summary = wizard->summary();
    }
    ASSERT_NE(summary, nullptr);
    click(summary->exportButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->opened.size() == 1; }, 30000));

    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(out))
        pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(fs::path(viewer->opened[0]), pdfs[0]);
    const std::string text = pdfText(pdfs[0]);
    // The name, prefilled and then typed on, may wrap onto the header's second line, beside
    // the serial number.
    const std::size_t typed = text.find("Subestacao");
    ASSERT_NE(typed, std::string::npos) << text;
    EXPECT_NE(text.find("Norte", typed), std::string::npos) << text;
    EXPECT_NE(text.find(kSerial), std::string::npos);
    ASSERT_NE(downloadedTests[0]->name, downloadedTests[1]->name);
    for (const TestPtr& test : downloadedTests)
        EXPECT_NE(text.find(test->name), std::string::npos) << test->name << "\n" << text;
}

// The window with a dialog over it, as the user sees both.
void saveWindowWithDialog(QWidget& window, QWidget& dialog, const QString& name) {
    QImage picture = window.grab().toImage();
    {
        QPainter painter(&picture);
        const QPoint at = dialog.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at, dialog.grab());
    }
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString path = QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png");
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// The plug notice of a device: its card in the window's notification stack, or null.
CustomAlertCard* noticeCardOf(MainWindow& window, const DeviceModel& device) {
    return window.alertModal()->noticeCard(NewTestsNotice::noticeId(device));
}

QAbstractButton* noticeAction(CustomAlertCard* card) {
    return card != nullptr ? card->findChild<QAbstractButton*>("alertActionButton") : nullptr;
}

// From the plug to the saved PDF the way a technician goes several times a day, counted in
// clicks: two instruments are plugged in; the megohmmeter's notice downloads its two new tests
// and opens them; the report starts filled in and is saved through Qt's own folder dialog, which
// opens in the documents folder's "Zelmor/Relatórios". Nothing is typed.
TEST_F(DeviceScreensFlow, FromThePlugToTheSavedPdfOfTwoNewTestsInAtMostEightClicks) {
    window->resize(1280, 720);
    ASSERT_TRUE(QtTranslations::use("pt_BR"));
    const fs::path documents = files->testsPath().parent_path().parent_path();
    const fs::path reports = documents / "Zelmor" / "Relatórios";
    int clicks = 0;
    const auto clickOn = [&](QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible() && widget->isEnabled())
            << widget->objectName().toStdString();
        ++clicks;
        click(widget);
    };

    auto viewer = std::make_shared<RecordingViewer>();
    PdfService& pdf = PdfService::instance();
    pdf.setUrlLauncher(viewer);
    QString dialogStart;
    pdf.setFolderPicker(std::make_shared<DialogFolderPicker>(
        DialogFolderPicker::kReportPurpose, *users, window.get(),
        [&](QWidget* parent, const QString& title, const QString& start) {
            // Qt's own dialog, as the desktop without a native one shows it.
            dialogStart = start;
            QFileDialog dialog(parent, title, start);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            QTimer::singleShot(300, &dialog, [&] {
                saveWindowWithDialog(*window, dialog, "plug_to_pdf_3_folder_dialog");
                QPushButton* choose = nullptr;
                if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
                    for (QAbstractButton* button : box->buttons()) {
                        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                            choose = qobject_cast<QPushButton*>(button);
                    }
                }
                if (choose == nullptr) {
                    ADD_FAILURE() << "no accept button";
                    dialog.reject();
                    return;
                }
                EXPECT_EQ(choose->text().remove('&'), "Escolher");
                clickOn(choose);
            });
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        QString::fromStdString(documents.string())));
    pdf.init();

    // The plug: a megohmmeter and a microohmmeter, two recordings each.
    sim = std::make_unique<Simulator>(simArguments(2));
    ASSERT_TRUE(sim->started());
    const fs::path secondDrive = root / "drive2";
    fs::create_directories(secondDrive);
    Simulator second({"--model", "MARLO10", "--serial", "ZLM-0002", "--tests", "2",
                      "--status-every", "1", "--drive", QString::fromStdString(secondDrive.string()),
                      "--monitor-file", QString::fromStdString(monitorFile.string())});
    ASSERT_TRUE(second.started());
    CustomDeviceConnectedCard* card = waitForConnectedCard(2);
    ASSERT_NE(card, nullptr) << sim->output();
    const DevicePtr device = card->device();
    CustomAlertCard* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            notice = noticeCardOf(*window, *device);
            return noticeAction(notice) != nullptr &&
                   noticeAction(notice)->text() == "Baixar 2 ensaios novos";
        },
        kDeviceWaitMs))
        << (noticeAction(notice) ? noticeAction(notice)->text().toStdString() : "no notice") << " "
        << [&] {
               std::string cards;
               for (auto* shown : window->alertModal()->findChildren<CustomAlertCard*>())
                   cards += shown->text().toStdString() + " | ";
               return cards + NewTestsNotice::noticeId(*device) + " " +
                      std::to_string(NewTestsNotice::newTestsOf(*device).size());
           }();
    EXPECT_EQ(notice->text(), "TALON15 ZLM-0001 tem 2 ensaios que ainda não estão no seu computador");
    // The other instrument offers its own.
    DevicePtr other;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const DevicePtr& d : module->deviceCubit().state().devices
                                          ? *module->deviceCubit().state().devices
                                          : DeviceList())
                if (d->serialNumber == "ZLM-0002")
                    other = d;
            return other && noticeAction(noticeCardOf(*window, *other)) != nullptr;
        },
        kDeviceWaitMs))
        << second.output();
    EXPECT_EQ(noticeAction(noticeCardOf(*window, *other))->text(), "Baixar 2 ensaios novos");
    saveSettledScreenshot(*window, "plug_to_pdf_1_notice");

    // 1: download exactly those two.
    const TestList fresh = NewTestsNotice::newTestsOf(*device);
    ASSERT_EQ(fresh.size(), 2u);
    clickOn(noticeAction(notice));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            notice = noticeCardOf(*window, *device);
            return noticeAction(notice) != nullptr && noticeAction(notice)->text() == "Abrir";
        },
        10000));
    EXPECT_EQ(notice->text(), "2 ensaios de TALON15 ZLM-0001 baixados");
    for (const TestPtr& test : fresh) {
        EXPECT_TRUE(test->isSavedLocal()) << test->name;
        EXPECT_EQ(fs::path(test->pathLocal).parent_path(), files->instrumentFolder(kSerial));
    }
    // The other instrument's tests stay where they are.
    EXPECT_EQ(NewTestsNotice::newTestsOf(*other).size(), 2u);
    saveSettledScreenshot(*window, "plug_to_pdf_1b_notice_open");

    // 2: open them.
    clickOn(noticeAction(notice));
    TestResultFrame* result = waitForLoadedResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(noticeCardOf(*window, *device), nullptr);
    // The other instrument's offer was for the home screen: it does not stay over the result
    // screen's and the wizard's buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeCardOf(*window, *other) == nullptr; }, 2000));
    ASSERT_TRUE(module->deviceCubit().state().openTests);
    EXPECT_EQ(*module->deviceCubit().state().openTests, fresh);

    // 3: the report.
    clickOn(result->reportButton());
    DeviceReportCreateView* wizard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (wizard = screenOn<DeviceReportCreateView>(currentPage())) != nullptr; },
        5000));
    ASSERT_EQ(wizard->report()->tests.size(), 2u);
    EXPECT_FALSE(wizard->report()->name.empty());
    saveSettledScreenshot(*window, "plug_to_pdf_2_wizard");

    // 4: "Gerar relatório" at once; 5: "Exportar PDF"; 6: the folder dialog's "Escolher".
    clickOn(wizard->generateNowButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->summary() != nullptr; }, 5000));
    clickOn(wizard->summary()->exportButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->opened.size() == 1; }, 30000));

    EXPECT_EQ(dialogStart.toStdString(), reports.string());
    EXPECT_LE(clicks, 8);
    std::cout << "[ clicks   ] from the plug to the saved PDF: " << clicks << std::endl;
    const fs::path saved = viewer->opened[0];
    EXPECT_EQ(saved.parent_path(), reports);
    ASSERT_TRUE(fs::exists(saved));
    const std::string text = pdfText(saved);
    EXPECT_NE(text.find(kSerial), std::string::npos);
    for (const TestPtr& test : fresh)
        EXPECT_NE(text.find(test->name), std::string::npos) << test->name << "\n" << text;
    EXPECT_TRUE(QtTranslations::use("en_US"));
}

// "Abrir ensaios" on the instrument's own tab: a test already on the computer is opened from its
// copy as it is, one that is not is downloaded first, the same way "Baixar ensaio" does.
TEST_F(DeviceScreensFlow, OpeningFromTheInstrumentsTabDownloadsWhatIsMissingAndOpensBoth) {
    sim = std::make_unique<Simulator>(simArguments(2));
    openInstrument(2);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    CustomTestsView* panel = listed() != nullptr ? listed()->panel() : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 2u);
    EXPECT_TRUE(panel->openSelectedButton()->isEnabled());
    const TestPtr local = panel->rows()[0]->test();
    const TestPtr onlyThere = panel->rows()[1]->test();
    QTest::mouseClick(panel->rows()[0]->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->isSavedLocal(); }, 10000));
    const fs::path localCopy = local->pathLocal;
    const auto localWritten = fs::last_write_time(localCopy);
    EXPECT_FALSE(onlyThere->isSavedLocal());

    // Both ticked through the header's box; then "Abrir ensaios".
    panel = listed()->panel();
    click(panel->selectAllCheckbox());
    EXPECT_EQ(panel->state().selectedTests().size(), 2u);
    click(panel->openSelectedButton());
    TestResultFrame* result = waitForLoadedResult();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(module->deviceCubit().state().openTests);
    const TestList opened = *module->deviceCubit().state().openTests;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(std::find(opened.begin(), opened.end(), local), opened.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(), onlyThere), opened.end());
    // The missing one was downloaded whole; the copy already there was not written again.
    ASSERT_TRUE(onlyThere->isSavedLocal());
    EXPECT_EQ(fs::path(onlyThere->pathLocal).parent_path(), files->instrumentFolder(kSerial));
    EXPECT_EQ(bytesOf(onlyThere->pathLocal), bytesOf(onlyThere->pathDevice));
    EXPECT_EQ(fs::path(local->pathLocal), localCopy);
    EXPECT_EQ(fs::last_write_time(localCopy), localWritten);
    EXPECT_TRUE(local->hasLoadComplete && onlyThere->hasLoadComplete);
}

}  // namespace
}  // namespace zelmor
