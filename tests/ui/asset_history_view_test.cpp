// "Histórico do ativo" as the user sees it at 1280 × 720: a few tests and two hundred, the table's
// texts with the alerts written out, the trend chart's points, alerts and limit line.

#include <QAbstractItemModel>
#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/adapters/test_file_adapter.h"
#include "domain/format/formatting_locale.h"
#include "support/qt_gtest.h"
#include "support/test_log_builder.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/kit/custom_full_screen_view.h"
#include "ui/kit/custom_tab_button.h"
#include "ui/modules/asset_history_view.h"
#include "ui/modules/asset_trend_chart.h"
#include "ui/screenshots.h"
#include "ui/shell/full_screen_page.h"

namespace zelmor {
namespace {

using Log = TestLogBuilder;

std::int64_t utcSeconds(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// A motor's yearly insulation test: the resistance at the minute and the index.
TestPtr motorTest(std::int64_t at, float ohms, float pi, std::int64_t calibrationExpiry) {
    Log log = Log::megohmmeter();
    log.name("MOTOR BOMBA 03")
        .createdAt(at)
        .nextCalibrationAt(calibrationExpiry * 1000)
        .megohmmeterEntry(ohms / 2, 1e-6f, 1000.0f, 0)
        .megohmmeterEntry(ohms, 1e-6f, 1000.0f, 60)
        .infoF32(30, pi);
    return TestFileAdapter::loadFromBytes(log.build());
}

std::vector<std::string> rowTexts(const CustomTableCard* card, int row) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = card->table()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        texts.push_back(model->index(row, column).data().toString().toStdString());
    return texts;
}

class AssetHistoryScreen : public ::testing::Test {
protected:
    void SetUp() override {
        FormattingLocale::setCurrent("pt_BR");
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        FormattingLocale::setCurrent("en_US");
    }

    AssetHistoryView* show(AssetHistory history) {
        auto* view = new AssetHistoryView(std::move(history));
        showFullScreenPage(window.get(), view);
        QTest::qWait(400);  // the page fades in
        return view;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(AssetHistoryScreen, ThreeTestsWithAnAlertAndAnExpiredCalibration) {
    const std::int64_t expiry = utcSeconds(2022, 12, 31);
    const std::vector<TestPtr> tests = {
        motorTest(utcSeconds(2021, 3, 10), 800e6f, 2.6f, expiry),
        motorTest(utcSeconds(2022, 3, 14), 700e6f, 2.4f, expiry),
        // After the certificate ran out, and the insulation lost more than half.
        motorTest(utcSeconds(2023, 3, 9), 300e6f, 1.9f, expiry),
    };
    AssetHistoryView* view = show(AssetHistories::build(tests, {"a", "b", "c"}, {}));
    EXPECT_EQ(view->summary()->text().toStdString(),
              "3 ensaios · 2 alertas · 1 ensaio com calibração vencida");
    EXPECT_EQ(AssetHistoryView::header(view->history()),
              (QStringList{"Data", "IR1min 40\u202F°C", "Variação", "IP", "Variação", "Parecer",
                           "Calibração"}));
    EXPECT_EQ(rowTexts(view->table(), 0)[2], "--");
    EXPECT_EQ(rowTexts(view->table(), 1)[2], "-12,5\u202F%");
    const std::vector<std::string> last = rowTexts(view->table(), 2);
    EXPECT_EQ(last[1], "300,00\u202FMΩ *");
    EXPECT_EQ(last[2], "-57,1\u202F% (alerta)");
    EXPECT_EQ(last[4], "-20,8\u202F% (alerta)");
    EXPECT_EQ(last[5], "Reprovado");
    EXPECT_EQ(last[6], "Vencida");
    EXPECT_EQ(rowTexts(view->table(), 0)[6], "Válida");

    // One tab per figure; the chart has a point per test, the alert and the limit line.
    ASSERT_EQ(view->tabs().size(), 2u);
    AssetTrendChart* insulation = view->chart(0);
    EXPECT_EQ(insulation->pointSeries()->count(), 3);
    EXPECT_EQ(insulation->alertSeries()->count(), 1);
    ASSERT_NE(insulation->limitSeries(), nullptr);
    EXPECT_EQ(insulation->limitSeries()->name().toStdString(), "Limite ≥ 5,00\u202FMΩ");
    EXPECT_TRUE(insulation->isVisible());
    saveScreenshot(*window, "asset_history_3_tests");

    QTest::mouseClick(view->tabs()[1], Qt::LeftButton);
    EXPECT_EQ(view->currentTab(), 1);
    EXPECT_TRUE(view->chart(1)->isVisible());
    EXPECT_EQ(view->chart(1)->limitSeries()->name().toStdString(), "Limite ≥ 2,00");
    saveScreenshot(*window, "asset_history_3_tests_pi");

    // Readings of gigohms keep the limit in its own scale, not "0,00 GΩ".
    const AssetHistory healthy = AssetHistories::build(
        {motorTest(utcSeconds(2021, 3, 10), 2e9f, 2.6f, expiry)}, {"d"}, {});
    EXPECT_EQ(AssetTrendChart(healthy, 0).limitSeries()->name().toStdString(),
              "Limite ≥ 5,00\u202FMΩ");
}

TEST_F(AssetHistoryScreen, OneTestIsASinglePointWithoutChange) {
    AssetHistoryView* view =
        show(AssetHistories::build({motorTest(utcSeconds(2024, 5, 2), 2e9f, 3.1f, 0)}, {}, {}));
    EXPECT_EQ(view->summary()->text().toStdString(), "1 ensaio · 0 alertas");
    EXPECT_EQ(view->chart(0)->pointSeries()->count(), 1);
    EXPECT_EQ(view->chart(0)->alertSeries()->count(), 0);
    EXPECT_EQ(rowTexts(view->table(), 0)[2], "--");
    EXPECT_EQ(rowTexts(view->table(), 0)[6], "--");
    saveScreenshot(*window, "asset_history_1_test");
}

TEST_F(AssetHistoryScreen, TwoHundredTestsOfATransformer) {
    std::vector<TestPtr> tests;
    for (int i = 0; i < 200; ++i) {
        // Monthly readings drifting slowly, with a jump every fiftieth.
        const float drift = 0.002f * float(i) + (i % 50 == 49 ? 0.6f : 0.0f);
        Log log = Log::ttr();
        log.name("TRAFO T1")
            .createdAt(utcSeconds(2008, 1, 5) + std::int64_t(i) * 30 * 86400)
            .infoU8(11, 1)
            .f32At(144, 0.1f + drift)
            .f32At(148, -0.1f - drift / 2)
            .f32At(152, 0.05f)
            .u8At(156, 1);  // the windings' continuity checked
        tests.push_back(TestFileAdapter::loadFromBytes(log.build()));
    }
    AssetHistoryView* view = show(AssetHistories::build(tests, {}, {}));
    EXPECT_EQ(view->table()->table()->model()->rowCount(), 200);
    ASSERT_EQ(view->tabs().size(), 3u);
    EXPECT_EQ(view->chart(0)->pointSeries()->count(), 200);
    // Each jump up and each fall back calls for a look on phase A.
    EXPECT_EQ(view->chart(0)->alertSeries()->count(), 7);
    // The tolerance is drawn at + and −.
    ASSERT_NE(view->chart(0)->lowerLimitSeries(), nullptr);
    EXPECT_EQ(view->chart(0)->lowerLimitSeries()->at(0).y(), -0.5);
    saveScreenshot(*window, "asset_history_200_tests");
    // The page scrolls to the table, and the table to its last rows.
    auto* page = view->findChild<QScrollArea*>("assetHistoryScroll");
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    view->table()->table()->scrollToBottom();
    QTest::qWait(50);
    saveScreenshot(*window, "asset_history_200_tests_end");
}

}  // namespace
}  // namespace zelmor
