#pragma once

#include <vector>

#include <QWidget>

#include "core/judgement/asset_history.h"

class QLabel;
class QStackedLayout;

namespace zelmor {

class AssetTrendChart;
class CustomTabButton;
class CustomTableDynamicValuesCard;
class TestFileService;

// "Histórico do ativo": every local test of one asset oldest first, as a table (date, each
// figure with its change from the previous test, verdict, calibration) and as a trend chart of
// each figure over calendar time with the verdicts' limit drawn as a line. A change that calls
// for a look is written "alerta" in the table and drawn as a square on the chart. One tab per
// figure the tests have.
class AssetHistoryView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Histórico do ativo";

    explicit AssetHistoryView(AssetHistory history, QWidget* parent = nullptr);

    const AssetHistory& history() const { return _history; }
    // The figures shown, by index into the history's figures, with their tab and chart.
    const std::vector<std::size_t>& shownFigures() const { return _shown; }
    const std::vector<CustomTabButton*>& tabs() const { return _tabs; }
    AssetTrendChart* chart(std::size_t tab) const { return _charts.at(tab); }
    int currentTab() const { return _current; }
    void showTab(int tab);
    CustomTableDynamicValuesCard* table() const { return _table; }
    QLabel* summary() const { return _summary; }

    // The table's column titles and rows as shown (the report prints the same).
    static QStringList header(const AssetHistory& history);
    static std::vector<QStringList> rows(const AssetHistory& history);

    // Reads the local logs of the asset `test` belongs to, from the scan `tests` keeps, on the
    // thread pool, and shows their history over `over`'s window; the criteria are the test's
    // asset's. A test not yet kept locally is shown alone.
    static void open(QWidget* over, const TestPtr& test, TestFileService& tests);

private:
    AssetHistory _history;
    std::vector<std::size_t> _shown;
    std::vector<CustomTabButton*> _tabs;
    std::vector<AssetTrendChart*> _charts;
    QStackedLayout* _chartStack = nullptr;
    CustomTableDynamicValuesCard* _table = nullptr;
    QLabel* _summary = nullptr;
    int _current = 0;
};

}  // namespace zelmor
