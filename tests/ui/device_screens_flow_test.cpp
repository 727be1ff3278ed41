// The device screens in the real window, end to end: zelmor-sim stands for a plugged instrument
// on a pseudo-terminal, the scripted monitor library reports it, and the program's transport,
// registry, test file service and DeviceCubit feed the screens on Qt's offscreen platform.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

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
#include "ui/shell/custom_notification_dialog.h"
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

TEST_F(DeviceScreensFlow, ATestDeletedOnTheInstrumentLeavesTheListAtOnce) {
    sim = std::make_unique<Simulator>(simArguments(3));
    openInstrument(3);
    clickSidebar("Ensaios no dispositivo", DeviceTestsListedView::kRoute);
    DeviceTestsListedView* view = listed();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->panel(), nullptr);
    ASSERT_EQ(view->panel()->rows().size(), 3u);
    AlertRecorder alerts;

    CustomTestTableCard* row = view->panel()->rows().front();
    const TestPtr test = row->test();
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->deleteConfirmation() != nullptr; }, 2000));
    QTest::mouseClick(row->deleteConfirmation()->confirmButton(), Qt::LeftButton);

    // Before the instrument has acted, and before the next periodic refresh.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->panel() != nullptr && view->panel()->rows().size() == 2u; }, 500));
    for (CustomTestTableCard* left : view->panel()->rows())
        EXPECT_NE(left->test(), test);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().front(),
              AlertRecorder::Alert(ResponseStatusEnum::success,
                                   "Ensaio " + test->name + " excluído com sucesso"));
    const std::optional<std::string> deleted = sim->waitForLine("deleted test ");
    ASSERT_TRUE(deleted) << sim->output();
    EXPECT_NE(deleted->find("deleted test " + std::to_string(test->index)), std::string::npos);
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
    TestResultFrame* result = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            result = screenOn<TestResultFrame>(currentPage());
            return result != nullptr && !result->isLoading() && result->body() != nullptr;
        },
        kDeviceWaitMs));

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
    EXPECT_NE(text.find("Subestacao Norte"), std::string::npos);
    EXPECT_NE(text.find(kSerial), std::string::npos);
    ASSERT_NE(downloadedTests[0]->name, downloadedTests[1]->name);
    for (const TestPtr& test : downloadedTests)
        EXPECT_NE(text.find(test->name), std::string::npos) << test->name << "\n" << text;
}

}  // namespace
}  // namespace zelmor
