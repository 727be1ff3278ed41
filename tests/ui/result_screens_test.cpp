// The five result screens in the real window: logs made by the log builder sit in the local tests
// folder, the test file service reads them, the downloaded-tests screen lists them, a click there
// opens them and the window shows the screen of their kind on Qt's offscreen platform.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "core/services/file_service.h"
#include "core/services/folder_picker.h"
#include "core/services/test_file_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "core/judgement/judgement_criteria_store.h"
#include "core/storage/local_storage_service.h"
#include "domain/format/formatting_locale.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_exception/kovu_exception.h"
#include "support/temporary_services.h"
#include "support/test_log_builder.h"
#include "ui/charts/custom_chart_base.h"
#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_line_chart.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/devices/custom_test_table_card.h"
#include "ui/devices/custom_tests_view.h"
#include "ui/devices/device_module.h"
#include "ui/devices/device_tests_saved_page.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_full_screen_view.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_page_indicators_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/devices/custom_dropdown_card.h"
#include "ui/kit/custom_tab_button.h"
#include "ui/modules/ground_meter/device_ground_meter_test_result_page.h"
#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"
#include "ui/modules/microohmmeter/device_microohmmeter_test_result_page.h"
#include "ui/modules/milliohmmeter/device_milliohmmeter_test_result_page.h"
#include "ui/modules/result_chart_area.h"
#include "ui/modules/result_frame.h"
#include "ui/modules/result_screens.h"
#include "ui/kit/custom_full_screen_view.h"
#include "ui/modules/asset_history_view.h"
#include "ui/modules/judgement_criteria_dialog.h"
#include "ui/modules/verdict_card.h"
#include "ui/modules/ttr/device_ttr_test_result_page.h"
#include "ui/screenshots.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_host.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/sidebar_cubit.h"
#include "support/qt_gtest.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// U+202F is the narrow no-break space the formatter puts between a number and its unit. The
// expected texts are compared byte for byte, so a plain space here would fail. Not every value has
// it: "10 A", "21,0 °C" and "2,50 mA" are expected with a plain space, and the turns ratio has
// this space followed by a plain one before the colon.
const std::string N = "\u202F";
// The sign is the Greek capital omega, U+03A9. Unicode has a separate ohm sign, U+2126, that looks
// the same but would not compare equal.
const std::string kOhm = "\u03A9";
constexpr const char* kSerial = "ZL2024-0001";
// An upper bound and not a delay: qWaitFor returns as soon as its condition holds, so a generous
// value costs time only when a test is about to fail.
constexpr int kLoadWaitMs = 10000;

using Rows = std::vector<std::pair<std::string, std::string>>;

// Gives the rows in the order the card shows them, duplicates included, so a comparison with a
// list also checks the order. One trailing colon is dropped, so "Modelo:" on screen is matched as
// "Modelo". A null card gives no rows, which makes the caller's comparison fail instead of
// crashing.
Rows rowsOf(const CustomValuesInfoCard* card) {
    Rows rows;
    if (card == nullptr) return rows;
    for (const auto& row : card->rows()) {
        std::string label = row.label->text().toStdString();
        if (!label.empty() && label.back() == ':') label.pop_back();
        rows.emplace_back(label, row.value->text().toStdString());
    }
    return rows;
}

std::vector<std::string> labelsOf(const CustomValuesInfoCard* card) {
    std::vector<std::string> labels;
    for (const auto& [label, value] : rowsOf(card)) labels.push_back(label);
    return labels;
}

// The first row with this label wins. A missing label gives a readable text such as "(no row P.I)"
// instead of an empty string, so a failed expectation tells a row that is absent from one that is
// blank.
std::string valueOf(const CustomValuesInfoCard* card, const std::string& label) {
    for (const auto& [name, value] : rowsOf(card))
        if (name == label) return value;
    return "(no row " + label + ")";
}

// Reads the model's display text and not its raw numbers, so the expectations cover formatting
// too. The column order is the model's, which is why callers can index it: in the megohmmeter
// results table 0 is the time, 1 is V, 2 is R and 3 is I.
std::vector<std::string> tableRow(const CustomTableCard* card, int row) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = card->table()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        texts.push_back(model->index(row, column).data().toString().toStdString());
    return texts;
}

// The titles come from the card's own labels and not from the model's header data, so the tests
// check what is painted above the table.
std::vector<std::string> columnTitles(const CustomTableCard* card) {
    std::vector<std::string> titles;
    for (const QLabel* title : card->columnTitles()) titles.push_back(title->text().toStdString());
    return titles;
}

// A tab's text depends on the width at hand, "Resistência (R)" or just "(R)", so what this returns
// can change after a resize without any tab being added or removed.
std::vector<std::string> tabTexts(const ResultChartArea* area) {
    std::vector<std::string> texts;
    for (const CustomTabButton* tab : area->tabButtons()) texts.push_back(tab->text().toStdString());
    return texts;
}

// A megohmmeter run: `samples` samples 5 s apart whose resistance climbs from `firstOhms`.
TestLogBuilder megohmmeterRun(int index, int samples, float firstOhms) {
    TestLogBuilder log = TestLogBuilder::megohmmeter();
    // The name doubles as the name of the asset: the criteria test later looks up what was saved
    // under "ENSAIO 1".
    log.index(static_cast<std::uint32_t>(index)).name("ENSAIO " + std::to_string(index));
    for (int at = 0; at < samples; ++at) {
        // The arguments are resistance, current, voltage and seconds. With 4 samples from
        // 1,000,000 the last one is 1,003,000 ohms at 15 s. The seconds are narrowed to 16 bits,
        // so a run of more than 13,108 samples would wrap around.
        log.megohmmeterEntry(firstOhms + 1000.0f * float(at), 0.000002f, 5000.0f,
                             static_cast<std::uint16_t>(5 * at));
    }
    return log;
}

// The program's services over a folder of their own, the device area and its result screens in
// the real window.
class ResultScreens : public TemporaryServicesTest {
protected:
    void SetUp() override {
        FormattingLocale::setCurrent("pt_BR");
        startServices(usb);
        // A fatal assertion inside startServices leaves only that function, so SetUp has to ask
        // for itself. Going on would build the module and the window over services that may not
        // exist.
        if (HasFatalFailure()) return;
        // The store keeps this storage for the whole process and not for the fixture, so TearDown
        // has to take it back.
        JudgementCriteriaStore::useStorage(storage.get());
        // The module gets functions and not the services themselves, and the pointers are
        // dereferenced at each call. Both services must therefore be in place before the module
        // first asks for them.
        module = std::make_unique<DeviceModule>([this]() -> DeviceService& { return *registry; },
                                                [this]() -> TestFileService& { return *tests; });
        RouteTable routes = RouteTable::standard();
        module->registerRoutes(routes, sidebar);
        // Both registrations have to come before the window is built, because the table is moved
        // into the window and this local copy is of no use afterwards.
        registerResultScreens(routes, *module);
        // The stack is process-wide: start every case from the home screen.
        NavigationController::toDispose("/app/home");
        window = std::make_unique<MainWindow>(AppWrapCubit::instance(), std::move(routes));
        // The size asked for is only a wish: testWindowSize may give another one. Cases whose
        // expectations depend on the width resize the window themselves or compare with the width
        // they got.
        window->resize(testWindowSize(QSize(1600, 900)));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        // Going home first leaves the shared stack without a route of this case. The window goes
        // before the module, since its pages come from routes the module registered, and the store
        // lets go of the storage last. TearDown also runs after a failed SetUp, when resetting the
        // empty pointers does nothing.
        NavigationController::toDispose("/app/home");
        window.reset();
        module.reset();
        JudgementCriteriaStore::useStorage(nullptr);
    }

    // Writes the logs into the local tests folder and has the service read them; then, as the user
    // does, lists them on the downloaded-tests screen and opens them from there: one test with its
    // row's "Visualizar ensaio", several by ticking every row and pressing "Abrir ensaios".
    // Returns the tests in log order.
    // `beforeOpening` runs once the tests are listed, before the click.
    TestList openTests(DeviceTypeEnum kind, const std::vector<TestLogBuilder>& logs,
                       const std::function<void(const TestList&)>& beforeOpening = {}) {
        const TestList opened = downloadLogs(kSerial, logs);
        DeviceCubit& cubit = module->deviceCubit();
        // The device is made up from the kind, the serial and the downloaded tests, so the screens
        // have a connected instrument to work with although the USB side was never started.
        cubit.connect(instrument(kind, kSerial, opened));

        NavigationController::to(DeviceTestsSavedView::kRoute);
        CustomTestsView* panel = nullptr;
        // Waiting for the exact number of rows matters, because the list may be there before its
        // rows are. The pointer is looked up anew on each try, since the page can appear at any
        // moment while events are processed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                auto* list = screen<DeviceTestsSavedView>();
                panel = list != nullptr ? list->panel() : nullptr;
                return panel != nullptr && panel->rows().size() == opened.size();
            },
            kLoadWaitMs));
        // The expectation above only records a failure, and a fatal assertion cannot be used in a
        // function that returns a value. This check keeps the clicks below from reaching rows that
        // are not there. On this path shownLoading is not filled in, so a caller that asserts on
        // it stops there.
        if (panel == nullptr || panel->rows().size() != opened.size()) return opened;

        // The data is read in the background once the screen opens: what the screen shows at
        // that moment is taken in the navigation itself, before any event could end the load.
        const std::string resultRoute = DeviceCubit::resultRoute(kind);
        shownLoading.reset();
        // The slot runs directly inside the navigation, on the same thread. It captures locals of
        // this function by reference and has no context object that would end the connection, so
        // it must be disconnected before the function returns.
        const QMetaObject::Connection watch = QObject::connect(
            &NavigationController::instance(), &NavigationController::stackChanged, [&] {
                // The stack may change more than once. Only the first change that leads to the
                // result route is recorded, so a later one cannot overwrite the first impression
                // with a screen that has finished loading.
                if (shownLoading || NavigationController::currentPath() != resultRoute) return;
                auto* frame = screen<TestResultFrame>();
                // This leaves only the slot and not the test. shownLoading then stays empty, and
                // the wait after the click fails as well.
                ASSERT_NE(frame, nullptr);
                // The text is left empty here and filled in below if the loading label exists, so
                // a missing label shows up as an empty text in the comparison.
                shownLoading = ShownLoading{frame->isLoading(),
                                            {},
                                            frame->exportButton()->isEnabled(),
                                            frame->reportButton()->isEnabled(),
                                            frame->exportButton()->toolTip().toStdString()};
                if (auto* text = frame->loadingBar()->findChild<QLabel*>("resultLoadingText"))
                    shownLoading->text = text->text().toStdString();
                // The page itself is still fading in: the picture is of the screen inside it.
                frame->resize(window->pageHost()->size());
                // The route starts with a slash, so field 0 is the empty text before it and field
                // 3 is the third segment: "/a/b/c-d/e" gives "c-d", and then "c_d" for the file
                // name.
                const QString kindName =
                    QString::fromStdString(resultRoute).section('/', 3, 3).replace('-', '_');
                saveScreenshot(*frame, QString("result_%1_loading").arg(kindName));
            });
        if (beforeOpening)
            beforeOpening(opened);
        // The two ways of opening are different paths in the program, so the number of logs a test
        // passes also decides which one it exercises.
        if (opened.size() == 1) {
            QTest::mouseClick(panel->rows()[0]->viewButton(), Qt::LeftButton);
        } else {
            for (CustomTestTableCard* row : panel->rows()) {
                // QTest clicks the centre of a widget when no position is given. This click lands
                // 12 pixels from the left edge at half the height instead.
                QTest::mouseClick(row->checkbox(), Qt::LeftButton, {},
                                  QPoint(12, row->checkbox()->height() / 2));
            }
            QTest::mouseClick(panel->openSelectedButton(), Qt::LeftButton);
        }
        // The click need not navigate at once. Without this wait the watch could be cut before the
        // result screen opens, and nothing would be recorded.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownLoading.has_value(); }, kLoadWaitMs));
        QObject::disconnect(watch);
        return opened;
    }

    // Searches the whole tree below the current page and gives null when there is no page or it
    // holds no such view, so callers can use it both as a test for the screen's kind and as a way
    // to reach it. The page keeps ownership, and the pointer is good only as long as that page
    // lives.
    template <typename View>
    View* screen() const {
        QWidget* page = window->pageHost()->currentPage();
        return page != nullptr ? page->findChild<View*>() : nullptr;
    }

    // Waits until the screen shows the tests' data.
    template <typename View>
    View* loadedScreen() {
        View* view = nullptr;
        // Not loading is not enough: after a failed load isLoading() is false too, but body() is
        // null. In that case this wait runs out and records a failure, yet the view is still
        // returned, so a caller's null check alone does not prove that data is shown.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                view = screen<View>();
                return view != nullptr && !view->isLoading() && view->body() != nullptr;
            },
            kLoadWaitMs));
        // The page fades in; pictures are taken once it is fully drawn (the fade then drops its
        // effect).
        QWidget* page = window->pageHost()->currentPage();
        // The effect is looked for on the page and not on the view, because it is the page that
        // fades.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->graphicsEffect() == nullptr; }, kLoadWaitMs));
        return view;
    }

    // Chooses a page as the page indicator does and waits until the page is drawn.
    void choosePage(TestResultFrame* view, int page) {
        // Pages count from 1. With several runs, page n is the n-th run and one more page after
        // the last run compares them all.
        view->choosePage(page);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view->currentPage() == page && !view->isLoading() && view->body(); },
            kLoadWaitMs));
        // The table fits its columns and the chart draws its line a moment after they show.
        QTest::qWait(CustomChartBase::kAnimationMs + 100);
    }

    // What the result screen showed the moment it opened.
    struct ShownLoading {
        // The defaults are the opposite of what the tests expect of a loading screen, so a value
        // that was never filled in makes an expectation fail instead of letting it pass.
        bool loading = false;
        std::string text;
        bool exportEnabled = true;
        bool reportEnabled = true;
        std::string exportTooltip;
    };
    // Empty until a result screen has opened, which keeps "never opened" apart from "opened and
    // not loading". Each call of openTests clears it before the click.
    std::optional<ShownLoading> shownLoading;

    // Not started: no instrument is plugged in these cases.
    KovuCommUsb usb;
    // Members are destroyed in reverse order, so the window and the module go before the sidebar
    // state that was handed to the route registration. Keep this order when adding members.
    SidebarCubit sidebar;
    std::unique_ptr<DeviceModule> module;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ResultScreens, MegohmmeterShowsLoadingThenPagesFollowTheRun) {
    // The runs differ in length (4, 7 and 2 samples) and in first resistance, so a page that
    // showed another run's table, chart or final value would be noticed.
    const TestList opened =
        openTests(DeviceTypeEnum::megohmmeter,
                  {megohmmeterRun(1, 4, 1'000'000.0f), megohmmeterRun(2, 7, 2'000'000.0f),
                   megohmmeterRun(3, 2, 3'000'000.0f)});
    EXPECT_EQ(NavigationController::currentPath(), DeviceMegohmmeterTestResultView::kRoute);

    // The data is read in the background; meanwhile the body is the loading bar, and the
    // export and report wait for the data, saying why.
    ASSERT_TRUE(shownLoading.has_value());
    EXPECT_TRUE(shownLoading->loading);
    EXPECT_EQ(shownLoading->text, "Carregando");
    EXPECT_FALSE(shownLoading->exportEnabled);
    EXPECT_FALSE(shownLoading->reportEnabled);
    EXPECT_EQ(shownLoading->exportTooltip, TestResultFrame::kWaitingTooltip);
    // Fetched without waiting, to check that the screen is already of the right kind while its
    // data may still be on the way. The next step fetches it again once the data is there.
    auto* view = screen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);

    view = loadedScreen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->exportButton()->isEnabled());
    EXPECT_TRUE(view->reportButton()->isEnabled());
    EXPECT_TRUE(view->exportButton()->toolTip().isEmpty());
    ASSERT_NE(view->pageIndicator(), nullptr);
    // Three pages for the runs and one for the comparison.
    EXPECT_EQ(view->pageIndicator()->pageCount(), 4);

    struct PageCase {
        int page;
        std::string name;
        int samples;
        std::string finalResistance;
    };
    // 1 MΩ + 1 kΩ per sample, shown in kΩ.
    const std::vector<PageCase> pages = {
        {1, "ENSAIO 1", 4, "1.003,0" + N + "k" + kOhm},
        {2, "ENSAIO 2", 7, "2.006,0" + N + "k" + kOhm},
        {3, "ENSAIO 3", 2, "3.001,0" + N + "k" + kOhm},
    };
    // The final resistance follows from the run: run 2 has 7 samples from 2,000,000 ohms, so its
    // last is 2,000,000 + 6 × 1,000 = 2,006,000 ohms, shown as 2.006,0 in kΩ. The same text has to
    // stand in the results card and in the last row of the table.
    for (const PageCase& page : pages) {
        SCOPED_TRACE(page.name);
        choosePage(view, page.page);
        EXPECT_EQ(view->currentPage(), page.page);
        EXPECT_FALSE(view->isResultTests());
        EXPECT_EQ(valueOf(view->infoCard(), "Nome do teste"), page.name);
        EXPECT_EQ(valueOf(view->finalResultsCard(), "Resistência final"), page.finalResistance);
        EXPECT_EQ(view->resultsTable()->table()->model()->rowCount(), page.samples);
        EXPECT_EQ(tableRow(view->resultsTable(), page.samples - 1)[2], page.finalResistance);
        // The chart is asked for again on each page and cast to its type: a run's page draws a
        // line over time, the comparison page draws columns.
        auto* chart = qobject_cast<CustomLineChart*>(view->chartArea()->chart());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->input().values.size(), std::size_t(page.samples));
        saveScreenshot(*window, QString("result_megohmmeter_page_%1").arg(page.page));
    }

    // The last page compares the three runs.
    choosePage(view, 4);
    EXPECT_TRUE(view->isResultTests());
    // The comparison page has no single run to describe, so the cards of one run are absent and
    // must not be read here.
    EXPECT_EQ(view->infoCard(), nullptr);
    ASSERT_NE(view->mergedTable(), nullptr);
    EXPECT_EQ(view->mergedTable()->title(), "Tabela de ensaios");
    EXPECT_EQ(columnTitles(view->mergedTable()),
              (std::vector<std::string>{"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI",
                                        "P.I"}));
    EXPECT_EQ(view->mergedTable()->columnWeights(), (std::vector<int>{3, 2, 1, 1, 1, 1, 1, 1}));
    ASSERT_EQ(view->mergedTable()->table()->model()->rowCount(), 3);
    EXPECT_EQ(tableRow(view->mergedTable(), 1)[0], "ENSAIO 2");
    // Column 3 of the comparison is the resistance, and row 1 is the second run, so this is the
    // value that run's own page showed as its final one.
    EXPECT_EQ(tableRow(view->mergedTable(), 1)[3], pages[1].finalResistance);
    EXPECT_EQ(tabTexts(view->chartArea()), (std::vector<std::string>{"Resistência (R)"}));
    auto* columns = qobject_cast<CustomColumnChart*>(view->chartArea()->chart());
    ASSERT_NE(columns, nullptr);
    // One column for each run and not for each sample: 3 values, although the runs hold 13 samples
    // together.
    EXPECT_EQ(columns->input().values.size(), 3u);
    EXPECT_EQ(columns->input().labels, (QStringList{"ENSAIO 1", "ENSAIO 2", "ENSAIO 3"}));
    EXPECT_EQ(columns->input().yTitle, "Resistência Ω");
    saveScreenshot(*window, "result_megohmmeter_merged");

    // Back on a run's page, the run is shown again.
    choosePage(view, 1);
    // The comparison page had no information card, so going back shows that the cards of a run are
    // built again and belong to the page chosen.
    EXPECT_FALSE(view->isResultTests());
    EXPECT_EQ(valueOf(view->infoCard(), "Nome do teste"), "ENSAIO 1");
}

TEST_F(ResultScreens, MegohmmeterWithOneRunHasNoPagesAndItsCardsInOrder) {
    // The float written at 30 is the one that comes back as "P.I" 1,60. Nothing is written for
    // "D.A.I", so that row has to show the dashes of a missing value and not a zero.
    openTests(DeviceTypeEnum::megohmmeter, {megohmmeterRun(1, 3, 1'234'567.0f).infoF32(30, 1.6f)});
    auto* view = loadedScreen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageIndicator(), nullptr);
    // With a single run there is nothing to compare, so the comparison data stays empty and no
    // page indicator is made.
    EXPECT_EQ(view->mergedResultTableData().size(), 0u);

    EXPECT_EQ(view->infoCard()->titleLabel()->text(), "Informações");
    EXPECT_EQ(labelsOf(view->infoCard()),
              (std::vector<std::string>{"Nome do teste", "Modelo", "Tipo de medição",
                                        "Número de série", "Duração", "Hora e data",
                                        "Certi. de calibração", "Venc. do certificado"}));
    EXPECT_EQ(valueOf(view->infoCard(), "Número de série"), kSerial);
    EXPECT_EQ(valueOf(view->infoCard(), "Certi. de calibração"), "CAL-2023-88");
    EXPECT_EQ(view->finalResultsCard()->titleLabel()->text(), "Resultados finais");
    EXPECT_EQ(labelsOf(view->finalResultsCard()),
              (std::vector<std::string>{"Resistência final", "Tensão final", "Corrente final",
                                        "P.I", "D.A.I", "Capacitância", "D.D", "RK20-O",
                                        "RK20-S", "RK40-O", "RK40-S"}));
    // The last of 3 samples is 1,234,567 + 2 × 1,000 = 1,236,567 ohms, which rounds to 1.236,6 in
    // kΩ.
    EXPECT_EQ(valueOf(view->finalResultsCard(), "Resistência final"), "1.236,6" + N + "k" + kOhm);
    EXPECT_EQ(valueOf(view->finalResultsCard(), "P.I"), "1,60");
    EXPECT_EQ(valueOf(view->finalResultsCard(), "D.A.I"), "--");

    EXPECT_EQ(view->resultsTable()->title(), "Tabela de resultados");
    EXPECT_EQ(columnTitles(view->resultsTable()), (std::vector<std::string>{"Tempo", "V", "R", "I"}));
    // Row 2 is the third sample, taken at 2 × 5 = 10 s. Its 5000 V are shown as 5,0000 kV and its
    // 0.000002 A as 0,0020 mA, so this one row covers the unit scale of each column.
    EXPECT_EQ(tableRow(view->resultsTable(), 2),
              (std::vector<std::string>{"00:00:10", "5,0000" + N + "kV",
                                        "1.236,6" + N + "k" + kOhm, "0,0020" + N + "mA"}));
    saveScreenshot(*window, "result_megohmmeter_single");
}

TEST_F(ResultScreens, ChartTabsSwitchShortenAndOpenFullScreen) {
    openTests(DeviceTypeEnum::megohmmeter, {megohmmeterRun(1, 30, 1'000'000.0f)});
    auto* view = loadedScreen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    // This pointer is used through all the tab clicks and resizes below, so the test relies on the
    // area staying the same object. The chart inside is asked for again after each click.
    ResultChartArea* area = view->chartArea();
    // Wide enough for the tabs' whole labels, whatever size the run gives the window.
    window->resize(1600, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabTexts(area)[0] == "Tensão (V)"; }, kLoadWaitMs));
    EXPECT_EQ(tabTexts(area),
              (std::vector<std::string>{"Tensão (V)", "Resistência (R)", "Corrente (I)"}));

    struct TabCase {
        int tab;
        QString yTitle;
        UnitScaleEnum scale;
    };
    // The run's samples are 5 s apart: every chart stands at those times.
    std::vector<double> times;
    for (int at = 0; at < 30; ++at)
        times.push_back(5.0 * at);
    // The order 1, 2, 0 makes each click after the first a change of tab, and the last one shows
    // that going back to an earlier tab works. The expected scales follow from the samples: about
    // a million ohms in kilo, 0.000002 A in milli and 5000 V in kilo.
    for (const TabCase& tab : {TabCase{1, "Resistência Ω", UnitScaleEnum::kilo},
                               TabCase{2, "Corrente A", UnitScaleEnum::milli},
                               TabCase{0, "Tensão V", UnitScaleEnum::kilo}}) {
        QTest::mouseClick(area->tabButtons()[std::size_t(tab.tab)], Qt::LeftButton);
        EXPECT_EQ(area->selectedTab(), tab.tab);
        EXPECT_TRUE(area->tabButtons()[std::size_t(tab.tab)]->isSelected());
        auto* chart = qobject_cast<CustomLineChart*>(area->chart());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->input().yTitle, tab.yTitle);
        EXPECT_EQ(chart->input().times, times);
        EXPECT_EQ(chart->input().scale, tab.scale);
    }

    // Narrowing the window shortens the labels to their symbols. The new layout arrives with later
    // events, hence the wait, and widening the window again has to bring the whole labels back.
    window->resize(1400, 800);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tabTexts(area) == std::vector<std::string>{"(V)", "(R)", "(I)"}; }, kLoadWaitMs));
    saveScreenshot(*window, "result_megohmmeter_narrow");
    window->resize(1600, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabTexts(area)[0] == "Tensão (V)"; }, kLoadWaitMs));

    // The selected chart, made anew, alone over the whole window; Esc closes it.
    QTest::mouseClick(area->tabButtons()[1], Qt::LeftButton);
    EXPECT_EQ(area->fullScreenButton()->tooltipText(), "Visualizar gráfico em tela cheia");
    QTest::mouseClick(area->fullScreenButton(), Qt::LeftButton);
    auto* full = window->findChild<CustomFullScreenView*>();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isVisible());
    // A child's geometry is relative to its parent, so equality with the window's own rectangle
    // means that the view covers the entire inside of the window.
    EXPECT_EQ(full->geometry(), window->rect());
    auto* bigChart = qobject_cast<CustomLineChart*>(full->content());
    ASSERT_NE(bigChart, nullptr);
    // The chart on the screen stays in its area. Had the same object been moved into the full
    // screen view, the area would be left without it.
    EXPECT_NE(bigChart, area->chart());
    EXPECT_EQ(bigChart->input().yTitle, "Resistência Ω");
    EXPECT_TRUE(QTest::qWaitFor([&] { return full->graphicsEffect() == nullptr; }, kLoadWaitMs));
    saveScreenshot(*window, "result_megohmmeter_full_screen");
    QTest::keyClick(full, Qt::Key_Escape);
    // findChild gives null only once the view is really gone. A view that was merely hidden would
    // still be found, so this checks that closing also destroys it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<CustomFullScreenView*>() == nullptr; },
                                2000));
}

TEST_F(ResultScreens, FooterButtonsExportReportAndGoBack) {
    const fs::path exportFolder = root / "export";
    fs::create_directories(exportFolder);
    // The picker answers with a fixed folder, so the export needs no dialog and no user. It refers
    // to the local exportFolder, so an export may be asked for only while this test body runs.
    tests->setFolderPicker(std::make_shared<FunctionFolderPicker>(
        [&](const std::string&) { return std::optional<std::string>(exportFolder.string()); }));
    openTests(DeviceTypeEnum::milliohmmeter, {TestLogBuilder::milliohmmeter()});
    auto* view = loadedScreen<DeviceMilliohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);

    QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    // The workbook is written some time after the click. Only the presence of an .xlsx file is
    // checked, not its name or contents.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& entry : fs::directory_iterator(exportFolder))
                if (entry.path().extension() == ".xlsx") return true;
            return false;
        },
        kLoadWaitMs));

    QTest::mouseClick(view->reportButton(), Qt::LeftButton);
    EXPECT_EQ(NavigationController::currentPath(), DeviceMilliohmmeterTestResultView::kReportRoute);
    EXPECT_NE(qobject_cast<PlaceholderPage*>(window->pageHost()->currentPage()), nullptr);

    NavigationController::instance().pop();
    // The screen is looked up again after the report is popped, because the earlier pointer need
    // not outlive the trip there and back.
    view = screen<DeviceMilliohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->backButton()->text(), "Voltar para tela de ensaios");
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(NavigationController::currentPath(), "/app/devices/tests/saved");
    // The result screen is gone: the stack was replaced.
    EXPECT_EQ(NavigationController::instance().stack(),
              std::vector<std::string>{"/app/devices/tests/saved"});
}

TEST_F(ResultScreens, MicroohmmeterShowsSettingsResultsSamplesAndTwoCharts) {
    // A run from this instrument is entered in micro-ohms: the last sample, 123.4, has to come
    // back as 0,1234 mΩ. The 21.04 at 10 is the reference temperature and is shown with one
    // decimal, 21,0 °C.
    openTests(DeviceTypeEnum::microohmmeter,
              {TestLogBuilder::microohmmeter()
                   .testType(1)
                   .infoU8(2, 4)
                   .infoU8(5, 1)
                   .infoF32(10, 21.04f)
                   .microohmmeterEntry(0, 120.0f, 10000.0f)
                   .microohmmeterEntry(5, 123.4f, 10000.0f)});
    auto* view = loadedScreen<DeviceMicroohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageIndicator(), nullptr);
    EXPECT_EQ(labelsOf(view->infoCard()),
              (std::vector<std::string>{"Nome do teste", "Modelo", "Tipo de medição",
                                        "Número de série", "Hora e data", "Certi. de calibração",
                                        "Venc. do certificado", "Corrente config.",
                                        "Material medido", "Temp. de referência",
                                        "Temp. do ambiente"}));
    EXPECT_EQ(valueOf(view->infoCard(), "Corrente config."), "10 A");
    EXPECT_EQ(valueOf(view->infoCard(), "Temp. de referência"), "21,0 °C");
    EXPECT_EQ(labelsOf(view->finalResultsCard()),
              (std::vector<std::string>{"Resistência final", "Corrente final", "Duração"}));
    EXPECT_EQ(valueOf(view->finalResultsCard(), "Resistência final"), "0,1234" + N + "m" + kOhm);
    EXPECT_EQ(columnTitles(view->resultsTable()), (std::vector<std::string>{"Tempo", "R", "I"}));
    ASSERT_EQ(view->resultsTable()->table()->model()->rowCount(), 2);
    // The second sample was entered with the time 5, which the table writes out as hours, minutes
    // and seconds.
    EXPECT_EQ(tableRow(view->resultsTable(), 1)[0], "00:00:05");
    // A window narrower than the tabs' whole labels shows their short forms.
    EXPECT_EQ(tabTexts(view->chartArea()),
              window->width() < ResultChartArea::kShortLabelsBelowWidth
                  ? (std::vector<std::string>{"(R)", "(I)"})
                  : (std::vector<std::string>{"Resistência (R)", "Corrente (I)"}));
    auto* chart = qobject_cast<CustomLineChart*>(view->chartArea()->chart());
    ASSERT_NE(chart, nullptr);
    // 120 and 123.4 micro-ohms are drawn in milli, the same unit as the text of the final result.
    EXPECT_EQ(chart->input().scale, UnitScaleEnum::milli);
    EXPECT_EQ(chart->input().times, (std::vector<double>{0, 5}));
    saveScreenshot(*window, "result_microohmmeter");
}

// The kinds whose test is one set of results: their "Tabela de resultados" rows by kind.
struct SingleResultCase {
    // Serves as the suffix of the test's name and in the file name of its picture, so it must be
    // unique and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    DeviceTypeEnum kind;
    TestLogBuilder log;
    Rows results;
};

class SingleResultScreens : public ResultScreens,
                            public ::testing::WithParamInterface<SingleResultCase> {};

TEST_P(SingleResultScreens, ShowInformationAndResultRows) {
    const SingleResultCase& param = GetParam();
    openTests(param.kind, {param.log});
    TestResultFrame* view = nullptr;
    CustomValuesInfoCard* info = nullptr;
    CustomValuesInfoCard* results = nullptr;
    // Only the transformer kind is told apart here, and any other kind is taken for a
    // milliohmmeter. A case of a further kind needs a branch of its own, or it will wait for a
    // screen that never opens.
    if (param.kind == DeviceTypeEnum::ttr) {
        auto* ttr = loadedScreen<DeviceTtrTestResultView>();
        ASSERT_NE(ttr, nullptr);
        view = ttr;
        info = ttr->infoCard();
        results = ttr->resultsCard();
    } else {
        auto* milli = loadedScreen<DeviceMilliohmmeterTestResultView>();
        ASSERT_NE(milli, nullptr);
        view = milli;
        info = milli->infoCard();
        results = milli->resultsCard();
    }
    EXPECT_EQ(view->pageIndicator(), nullptr);
    EXPECT_EQ(labelsOf(info),
              (std::vector<std::string>{"Nome do teste", "Modelo", "Tipo de medição",
                                        "Número de série", "Hora e data", "Certi. de calibração",
                                        "Venc. do certificado"}));
    EXPECT_EQ(results->titleLabel()->text(), "Tabela de resultados");
    EXPECT_TRUE(results->isStriped());
    // Compares labels, values and order in one go, so a row too many or too few fails as well.
    EXPECT_EQ(rowsOf(results), param.results);
    // Beside the results, their verdict.
    auto* verdict = view->body()->findChild<VerdictCard*>();
    ASSERT_NE(verdict, nullptr);
    EXPECT_TRUE(verdict->isVisible());
    saveScreenshot(*window, QString("result_%1").arg(param.name));
}

// Traced for the single-phase case: 0.0025 A becomes "2,50 mA", 62.7 becomes "62,700" and 13800
// with 220 becomes "13800V | 220V", without a thousands separator. The log also holds 61.0 and
// 0.5, yet neither may show in a row: only phase A has values, while B and C show "- -".
INSTANTIATE_TEST_SUITE_P(
    Kinds, SingleResultScreens,
    ::testing::Values(
        SingleResultCase{"milliohmmeter",
                         DeviceTypeEnum::milliohmmeter,
                         TestLogBuilder::milliohmmeter().f32At(128, 1500.0f).f32At(132, 0.5f),
                         {{"Resistência", "1,5000" + N + kOhm}, {"Corrente", "0,5000" + N + "A"}}},
        SingleResultCase{"ttr_ct",
                         DeviceTypeEnum::ttr,
                         TestLogBuilder::ttr().testType(1).f32At(128, 0.0025f).f32At(132, 57.5f),
                         {{"Modo de teste", "Continuidade e relação de espiras"},
                          {"Filtro", "Rápido"},
                          {"Relação de espiras", "57,500" + N + " : 1"},
                          {"Corrente aplicada", "2,50 mA"}}},
        SingleResultCase{"ttr_vt_single_phase",
                         DeviceTypeEnum::ttr,
                         TestLogBuilder::ttr()
                             .testType(0)
                             .infoU32(2, 13800)
                             .infoU32(6, 220)
                             .infoU8(11, 0)
                             .f32At(128, 0.0025f)
                             .f32At(132, 62.7f)
                             .f32At(136, 61.0f)
                             .f32At(144, 0.25f)
                             .f32At(148, 0.5f)
                             .u8At(156, 1),
                         {{"Modo de teste", "Continuidade e relação de espiras"},
                          {"Filtro", "Rápido"},
                          {"Transformador", "Monofásico"},
                          {"Relação de espiras A", "62,700" + N + " : 1"},
                          {"Relação de espiras B", "- -"},
                          {"Relação de espiras C", "- -"},
                          {"Relação de continuidade", "A, B e C verificados com sucesso"},
                          {"Corrente aplicada", "2,50 mA"},
                          {"Desvio percentual A", "0,25 %"},
                          {"Desvio percentual B", "- -"},
                          {"Desvio percentual C", "- -"},
                          {"Dados da placa", "13800V | 220V"}}}),
    [](const ::testing::TestParamInfo<SingleResultCase>& testCase) { return testCase.param.name; });

// The badges come in the card's order of checks, so a list of texts also pins which check gave
// which verdict.
std::vector<std::string> badgeTexts(const VerdictCard* card) {
    std::vector<std::string> texts;
    for (const QLabel* badge : card->checkBadges()) texts.push_back(badge->text().toStdString());
    return texts;
}

// The run's verdict beside its results, the criteria changed in "Critérios" and kept for the
// asset, at the smallest window the program allows.
TEST_F(ResultScreens, VerdictCardJudgesTheRunAndKeepsTheCriteriaOfItsAsset) {
    window->resize(QSize(1280, 720));
    // 14 samples 5 s apart reach the minute at about 100 MΩ; PI 1.6, DAR 1.1.
    openTests(DeviceTypeEnum::megohmmeter,
              {megohmmeterRun(1, 14, 100e6f).infoF32(30, 1.6f).infoF32(34, 1.1f)});
    auto* view = loadedScreen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    auto* card = view->body()->findChild<VerdictCard*>();
    ASSERT_NE(card, nullptr);
    // The verdict of the run is that of its worst check: one "Reprovado" among the four badges
    // outweighs the two that pass and the one that asks for attention. The failed one is the
    // index, 1.6 against the 2.0 of class B.
    EXPECT_EQ(card->verdictBadge()->text(), "Reprovado");
    EXPECT_EQ(badgeTexts(card),
              (std::vector<std::string>{"Aprovado", "Reprovado", "Atenção", "Aprovado"}));
    // All the labels of the card are joined into one text, so the checks below do not depend on
    // which label holds which phrase, and the whole text can be printed when one is missing.
    const QString shown = [&] {
        QStringList texts;
        for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
        return texts.join('\n');
    }();
    EXPECT_TRUE(shown.contains("IEEE 43-2013, classe B: IP ≥ 2,0")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Valor: 1,60   Limite: ≥ 2,00")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Classe de isolamento: B")) << shown.toStdString();
    auto* column = qobject_cast<QScrollArea*>(view->body()->findChild<QScrollArea*>("resultCardColumn"));
    ASSERT_NE(column, nullptr);
    // The card's head at the top of the column, as the user scrolls to it.
    column->verticalScrollBar()->setValue(card->y());
    QTest::qWait(50);
    saveScreenshot(*window, "result_verdict_megohmmeter");

    QTest::mouseClick(card->criteriaButton(), Qt::LeftButton);
    JudgementCriteriaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = window->findChild<JudgementCriteriaDialog*>();
            return dialog != nullptr && dialog->isVisible();
        },
        kLoadWaitMs));
    EXPECT_EQ(dialog->title(), "Critérios");
    // A negative voltage is refused under its field, and the dialog stays.
    QTest::keyClicks(dialog->ratedVoltageField()->lineEdit(), "-1");
    // The error is there as soon as the text is typed, before "Salvar" is pressed. The click that
    // follows shows that saving is refused too.
    EXPECT_EQ(dialog->ratedVoltageField()->errorText(), "O limite não pode ser negativo");
    saveScreenshot(*dialog, "result_verdict_criteria_dialog");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());

    dialog->ratedVoltageField()->lineEdit()->clear();
    // Typed with a decimal comma, as the pt_BR locale has it, and kept as the number 6.6.
    QTest::keyClicks(dialog->ratedVoltageField()->lineEdit(), "6,6");
    EXPECT_EQ(dialog->ratedVoltageField()->errorText(), "");
    // The enum's position is used as the row of the list, so the list must offer the classes in
    // the order of the enum.
    dialog->classField()->dropdown()->setCurrentIndex(enumIndex(InsulationClassEnum::A));
    // The history's alert is kept with the verdicts' limits.
    dialog->trendField()->lineEdit()->selectAll();
    // Typing replaces the selected text. The field is in percent while the criteria hold a ratio,
    // so 35 is kept as 0.35.
    QTest::keyClicks(dialog->trendField()->lineEdit(), "35");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

    // Class A asks for 1.5: the index passes, the absorption ratio still asks for attention.
    VerdictCard* redrawn = nullptr;
    // Saving draws the body anew, so the first card's pointer must not be used from here on. The
    // card is looked up on every try, and the body itself may be absent in between.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            redrawn = view->body() ? view->body()->findChild<VerdictCard*>() : nullptr;
            return redrawn != nullptr && redrawn->verdictBadge()->text() == "Atenção";
        },
        kLoadWaitMs));
    // A new store over the same storage reads the criteria back, which proves that they were
    // written there and not just remembered by the open screen.
    const JudgementCriteria kept = JudgementCriteriaStore(*storage).criteriaFor("ENSAIO 1");
    EXPECT_EQ(kept.insulation.insulationClass, InsulationClassEnum::A);
    EXPECT_EQ(kept.insulation.ratedVoltageKv, std::optional<double>(6.6));
    EXPECT_DOUBLE_EQ(kept.trend.insulationDropRatio, 0.35);
    // Another asset starts from the last criteria used.
    EXPECT_EQ(JudgementCriteriaStore(*storage).criteriaFor("MOTOR 9"), kept);
}

// "Alerta do histórico do ativo": each kind's trend alert beside its verdict criteria, shown as
// the criteria hold it and kept by "Salvar" without touching the other kinds' alerts; a negative
// one is refused under its field.
TEST_F(ResultScreens, CriteriaDialogEditsTheTrendAlertOfEachKind) {
    // `shown` is the text for default criteria, `typed` the new text and `kept` the number it must
    // become. `field` points to the member that this kind edits, so one loop body can check them
    // all.
    struct Case {
        DeviceTypeEnum kind;
        const char* shown;
        const char* typed;
        double TrendCriteria::*field;
        double kept;
    };
    // Only the insulation drop is kept as a ratio: 35 becomes 0.35, while the others are kept as
    // typed. Three kinds share the same resistance member. The last case shows that zero is
    // accepted, so only values below it are refused.
    const std::vector<Case> cases{
        {DeviceTypeEnum::megohmmeter, "50", "35", &TrendCriteria::insulationDropRatio, 0.35},
        {DeviceTypeEnum::ttr, "0,5", "0,25", &TrendCriteria::deviationShiftPoints, 0.25},
        {DeviceTypeEnum::microohmmeter, "50", "20", &TrendCriteria::resistanceRisePercent, 20.0},
        {DeviceTypeEnum::milliohmmeter, "50", "75,5", &TrendCriteria::resistanceRisePercent,
         75.5},
        {DeviceTypeEnum::groundMeter, "50", "0", &TrendCriteria::resistanceRisePercent, 0.0},
    };
    window->resize(QSize(1280, 720));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.kind)));
        // Each case gets a fresh dialog with default criteria, so nothing typed in one case
        // reaches the next. It is opened with show() and not exec(), which would block the test
        // until the dialog closed.
        JudgementCriteriaDialog dialog(JudgementCriteria{}, c.kind, window.get());
        dialog.show();
        QTest::qWait(20);
        CustomReactiveTextFormField* field = dialog.trendField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->lineEdit()->text().toStdString(), c.shown);
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), "-1");
        EXPECT_EQ(field->errorText(), "O limite não pode ser negativo");
        // Scrolled out of sight first: "Salvar" brings the refused field back into view and
        // gives it the keyboard.
        if (auto* scroll = dialog.findChild<QScrollArea*>("modalScroll"))
            scroll->verticalScrollBar()->setValue(0);
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // The visible region is empty when the field is clipped away by the scroll area, so this
        // fails if the field is merely marked and not scrolled to.
        EXPECT_FALSE(field->visibleRegion().isEmpty());
        // Asks the dialog for its own focus widget, which is known even when the dialog is not the
        // active window.
        EXPECT_EQ(dialog.focusWidget(), field->lineEdit());
        if (c.kind == DeviceTypeEnum::megohmmeter)
            saveScreenshot(dialog, "criteria_dialog_trend_refused");
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), c.typed);
        EXPECT_EQ(field->errorText(), "");
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        // A refused save leaves the dialog open, so this result can only come from the second
        // click.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        TrendCriteria expected;
        // Everything but this one member keeps its default, so the comparison also fails if saving
        // changed the alert of another kind. The dot binds tighter than the pointer-to-member
        // operator, so this reads as expected.*(c.field).
        expected.*c.field = c.kept;
        EXPECT_EQ(dialog.criteria().trend, expected);
    }
}

TEST_F(ResultScreens, GroundMeterWaitsForItsResultsThenListsEveryOpenTest) {
    // Builds a resistance test whose average is the float at 148: 2500 is listed as 2,5000 kΩ. The
    // 25 is the distance, shown as "25 m".
    auto groundTest = [](int index, float average) {
        return TestLogBuilder::groundMeter()
            .index(std::uint32_t(index))
            .name("MALHA " + std::to_string(index))
            .testType(1)
            .infoU8(2, 25)
            .f32At(128, 12.3f)
            .f32At(148, average);
    };
    openTests(DeviceTypeEnum::groundMeter, {groundTest(1, 2500.0f), groundTest(2, 1800.0f)});
    // The results are in the logs' data part: until it is read there is nothing true to list.
    ASSERT_TRUE(shownLoading.has_value());
    EXPECT_TRUE(shownLoading->loading);
    auto* view = loadedScreen<DeviceGroundMeterTestResultView>();
    ASSERT_NE(view, nullptr);
    // Two tests are open and still there are no pages: this kind lists all its tests in one table,
    // where the others give each run a page.
    EXPECT_EQ(view->pageIndicator(), nullptr);
    // With several tests open, the name and the kind of measurement differ from row to row, so
    // they are columns of the table and are missing from this card.
    EXPECT_EQ(labelsOf(view->infoCard()),
              (std::vector<std::string>{"Modelo", "Número de série", "Certi. de calibração",
                                        "Venc. do certificado"}));
    CustomTableCard* table = view->testsTable();
    EXPECT_EQ(table->title(), "Tabela de ensaios");
    EXPECT_EQ(columnTitles(table),
              (std::vector<std::string>{"Nome do teste", "Hora e data", "Medição", "Rmédia",
                                        "Distância", "Frequência", "270 Hz", "570 Hz", "870 Hz",
                                        "1170 Hz", "1470 Hz"}));
    EXPECT_EQ(table->columnWeights(), (std::vector<int>{4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    ASSERT_EQ(table->table()->model()->rowCount(), 2);
    const std::vector<std::string> second = tableRow(table, 1);
    EXPECT_EQ(tableRow(table, 0)[3], "2,5000" + N + "k" + kOhm);
    EXPECT_EQ(second[0], "MALHA 2");
    EXPECT_EQ(second[2], "Resistência");
    EXPECT_EQ(second[3], "1,8000" + N + "k" + kOhm);
    EXPECT_EQ(second[4], "25 m");
    EXPECT_TRUE(view->exportButton()->isEnabled());
    saveScreenshot(*window, "result_ground_meter");
}

TEST_F(ResultScreens, GroundMeterWithOneTestNamesItInTheInformationCard) {
    openTests(DeviceTypeEnum::groundMeter,
              {TestLogBuilder::groundMeter().testType(2).name("MALHA SUL")});
    auto* view = loadedScreen<DeviceGroundMeterTestResultView>();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> labels = labelsOf(view->infoCard());
    // Fatal, because the two lines below index the list.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Nome do teste");
    EXPECT_EQ(labels[1], "Tipo de medição");
    EXPECT_EQ(valueOf(view->infoCard(), "Nome do teste"), "MALHA SUL");
    EXPECT_EQ(valueOf(view->infoCard(), "Tipo de medição"), "Ensaio Resistividade");
    EXPECT_EQ(view->testsTable()->table()->model()->rowCount(), 1);
    // Soil resistivity is labelled as such and is in ohm-metres, not ohms.
    EXPECT_EQ(columnTitles(view->testsTable())[3], "Resistividade");
    // The log sets no result, so the value is zero. What counts here is the unit after it.
    EXPECT_EQ(tableRow(view->testsTable(), 0)[3], "0,0000" + N + "k" + kOhm + "·m");
}

// A log that is gone by the time its data is read: the screen says so, with the reason and the
// way back, instead of loading for good; export, report and pages wait for data that never
// comes.
TEST_F(ResultScreens, ATestThatCannotBeReadIsShownAsSuchWithTheWayBack) {
    // The second log is deleted after it was listed and before the click. The list can therefore
    // still offer it, and only reading its data fails. The first log stays readable, so this also
    // shows that one unreadable test is enough to fail the whole screen.
    const TestList opened =
        openTests(DeviceTypeEnum::megohmmeter,
                  {megohmmeterRun(1, 4, 1'000'000.0f), megohmmeterRun(2, 3, 2'000'000.0f)},
                  [](const TestList& listed) { fs::remove(listed[1]->pathLocal); });
    // Taken with screen() and not with loadedScreen(), which would wait for a body that never
    // comes.
    auto* view = screen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(view->failureNotice() != nullptr, kLoadWaitMs);
    ASSERT_TRUE(view->loadFailure().has_value());
    EXPECT_FALSE(view->loadFailure()->empty());
    EXPECT_FALSE(view->isLoading());
    auto* title = view->failureNotice()->findChild<QLabel*>("resultLoadFailureTitle");
    auto* reason = view->failureNotice()->findChild<QLabel*>("resultLoadFailureReason");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(title->text(), "Falha ao carregar teste");
    EXPECT_EQ(reason->text().toStdString(), *view->loadFailure());
    // The buttons are disabled as they are during loading, but the tooltip has to be the one for a
    // failure, since waiting would not help any more.
    for (CustomButton* button : {view->exportButton(), view->reportButton()}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), TestResultFrame::kFailedTooltip);
    }
    QTest::qWait(300);
    saveScreenshot(*window, "result_megohmmeter_load_failure");

    // A page chosen meanwhile draws nothing of the test that was not read.
    ASSERT_NE(view->pageIndicator(), nullptr);
    // Calls the view directly. The fixture's choosePage waits until a body is drawn and would only
    // run into its time limit here.
    view->choosePage(2);
    QTest::qWait(200);
    EXPECT_NE(view->failureNotice(), nullptr);
    EXPECT_EQ(view->body(), nullptr);

    // The cast is unchecked and relies on the notice of a failed load being a ResultLoadFailure.
    auto* back = static_cast<ResultLoadFailure*>(view->failureNotice())->backButton();
    EXPECT_EQ(back->text(), "Voltar para tela de ensaios");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(NavigationController::currentPath(), "/app/devices/tests/saved");
}

// A screen whose background work fails: the failure must reach the user as a notice, and the
// program must go on, whether or not the screen is still there when the failure comes back.
class FailingResultView : public TestResultFrame {
public:
    FailingResultView(DeviceCubit& cubit, TestFileService& tests)
        : TestResultFrame(cubit, tests, {"/failing/result", "/failing/report"}) {}

    // The first function runs on a worker thread, so it touches nothing of the screen, and it
    // copies `ms` because failAfter has returned long before it ends. The second would receive the
    // result. As the first always throws, reaching the second is reported as a failure of the
    // test.
    void failAfter(int ms) {
        prepareInBackground<int>(
            [ms]() -> int {
                QThread::msleep(static_cast<unsigned long>(ms));
                throw FormatError("the samples could not be read");
            },
            [](TestResultFrame&, int&) { ADD_FAILURE() << "a failed preparation was kept"; });
    }

protected:
    // The label is a marker: if it is found in the body, the screen went on to draw as though its
    // preparation had succeeded.
    QWidget* buildBody() override { return new QLabel("never drawn"); }
};

TEST_F(ResultScreens, AFailureOfBackgroundWorkIsANoticeAndTheScreenGoesOn) {
    // The spy has to listen before the work starts, or a quick failure could be missed.
    QSignalSpy notices(&KovuException::stream(), &KovuExceptionStream::handled);
    FailingResultView view(module->deviceCubit(), *tests);
    view.failAfter(0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, kLoadWaitMs);
    const auto notice = notices.at(0).at(0).value<ResponseStatusModel>();
    EXPECT_EQ(notice.status, ResponseStatusEnum::failed);
    // The loading bar does not stay up for good: the body is there, empty.
    EXPECT_FALSE(view.isLoading());
    // Unlike a test that cannot be read, which leaves no body at all, failed preparation leaves an
    // empty one without the marker label.
    ASSERT_NE(view.body(), nullptr);
    EXPECT_EQ(view.body()->findChild<QLabel*>(), nullptr);

    // Gone before its work fails: nothing of the screen is touched, and the user, who has left
    // it, is not told about it.
    auto gone = std::make_unique<FailingResultView>(module->deviceCubit(), *tests);
    // The 100 ms keep the work busy while the screen is destroyed on the next line, so the failure
    // comes back to a screen that no longer exists.
    gone->failAfter(100);
    gone.reset();
    // Waiting for the pool makes sure that the work has thrown, and processing events then
    // delivers whatever it sent to this thread. Without both steps the count below could still be
    // 1 simply because the failure had not arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.count(), 1);
}

// "Histórico do ativo" from the result screen: the local tests of the current test's asset,
// whatever their file names and however the name's case and spaces were typed.
TEST_F(ResultScreens, HistoryOfTheAssetFromTheResultScreen) {
    window->resize(QSize(1280, 720));
    std::vector<TestLogBuilder> logs;
    int year = 2021;
    for (const char* name : {"MOTOR 5", "motor 5 ", "Motor 5"}) {
        // The year drives everything: 2021, 2022 and 2023 give the indexes 1, 2 and 3 and first
        // resistances of 100, 50 and about 33 MΩ, an insulation that falls from year to year.
        TestLogBuilder log = megohmmeterRun(year - 2020, 14, 100e6f / float(year - 2020));
        // The name given here replaces the "ENSAIO" one from the builder. The year is advanced
        // inside this expression, so the line above must come first to use the same year.
        log.name(name).createdAt(QDateTime(QDate(year++, 4, 2), QTime(10, 0)).toSecsSinceEpoch());
        logs.push_back(log);
    }
    openTests(DeviceTypeEnum::megohmmeter, logs);
    auto* view = loadedScreen<DeviceMegohmmeterTestResultView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->historyButton(), nullptr);
    EXPECT_EQ(view->historyButton()->text(), "Histórico do ativo");
    QTest::mouseClick(view->historyButton(), Qt::LeftButton);
    AssetHistoryView* history = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            history = window->findChild<AssetHistoryView*>();
            return history != nullptr && history->isVisible();
        },
        kLoadWaitMs));
    // All three spellings count as one asset, so upper case and the trailing space must not split
    // the history.
    EXPECT_EQ(history->history().tests.size(), 3u);
    // The heading uses the spelling of the 2023 log, the last one opened, and not a normalised
    // form.
    EXPECT_EQ(history->history().asset, "Motor 5");
    EXPECT_EQ(history->table()->table()->model()->rowCount(), 3);
    QTest::qWait(400);
    saveScreenshot(*window, "result_asset_history");
    if (auto* page = window->findChild<CustomFullScreenView*>())
        page->close();
}

}  // namespace
}  // namespace zelmor
