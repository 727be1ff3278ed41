/*
 * Builds the page that compares one asset's tests, and loads its data off the GUI thread. The
 * opening call gathers what it needs from the caller, reads the logs on the thread pool, then
 * returns to the GUI thread to construct and show the page. The constructor lays out title, tabs,
 * summary, charts, table and note from the history it owns. Tabs and charts are filled in the
 * order of the shown figures, so one position selects the same figure in each.
 */
#include "ui/modules/asset_history_view.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>

#include "core/helpers/app_helper.h"
#include "core/judgement/judgement_criteria_store.h"
#include "core/services/test_file_service.h"
#include "domain/format/date_time_extension.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/kit/custom_page_title.h"
#include "ui/kit/custom_tab_button.h"
#include "ui/modules/asset_trend_chart.h"
#include "ui/shell/full_screen_page.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcHistoryView, "zelmor.history.view")

namespace {

constexpr int kChartHeight = 320;
// The table's title, its column titles and about seven rows.
constexpr int kTableMinHeight = 400;
// Only a count of exactly 1 takes the singular; 0 takes the plural, as in "0 alertas".
QString countText(std::size_t count, const char* one, const char* many) {
    return QString::number(count) + ' ' + QString::fromUtf8(count == 1 ? one : many);
}

}  // namespace

QStringList AssetHistoryView::header(const AssetHistory& history) {
    QStringList titles;
    for (const std::string& title : AssetHistories::tableHeader(history))
        titles << fromStd(title);
    return titles;
}

// Converts the texts row by row without formatting anything itself, so the page and other users of
// these rows show the same wording.
std::vector<QStringList> AssetHistoryView::rows(const AssetHistory& history) {
    std::vector<QStringList> rows;
    for (const std::vector<std::string>& texts : AssetHistories::tableRows(history)) {
        // The reference stays good for the inner loop because the next emplace_back, which may
        // move the rows, comes only after it.
        QStringList& row = rows.emplace_back();
        for (const std::string& text : texts)
            row << fromStd(text);
    }
    return rows;
}

AssetHistoryView::AssetHistoryView(AssetHistory history, QWidget* parent)
    : QWidget(parent), _history(std::move(history)) {
    setObjectName("assetHistory");
    // The chart and a useful part of the table do not both fit under the title at 720 pixels:
    // the page scrolls, the table keeps room for several rows.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("assetHistoryScroll");
    // The content follows the viewport's width, which is why the horizontal bar can stay off; only
    // the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName("assetHistoryContent");
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    // The right margin keeps the content clear of the vertical scroll bar.
    column->setContentsMargins(0, 0, AppSpace::main, 0);
    column->setSpacing(AppSpace::main);

    const std::size_t expired = std::count_if(
        _history.tests.begin(), _history.tests.end(),
        [](const AssetHistoryEntry& entry) { return entry.calibrationValid == false; });
    const QString subtitle =
        fromStd(_history.asset) + QStringLiteral(" · ") + fromStd(enumDisplay(_history.kind));
    column->addWidget(new CustomPageTitle(QString::fromUtf8(kTitle), subtitle, content));

    // The figures' tabs at the left, what the history holds at the right.
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(AppSpace::n);
    // Holds indices into the history's figures, not tab positions: if the shown figures are 0 and
    // 2, tab 1 stands for figure 2.
    _shown = _history.figuresPresent();
    // A lone figure gets no tab, so _tabs may be empty while _charts holds one chart.
    if (_shown.size() > 1) {
        for (std::size_t i = 0; i < _shown.size(); ++i) {
            const TrendFigure& figure = _history.figures[_shown[i]];
            auto* tab = new CustomTabButton(fromStd(figure.label), i == 0, content);
            tab->setObjectName(QStringLiteral("assetHistoryTab_%1").arg(fromStd(figure.name)));
            tab->setToolTip(fromStd(figure.title));
            // The position i is captured by value, as the loop variable is gone when the click
            // comes; it is the tab position showTab() expects, not the figure's index.
            connect(tab, &QAbstractButton::clicked, this, [this, i] { showTab(int(i)); });
            _tabs.push_back(tab);
            tabRow->addWidget(tab, 0, Qt::AlignBottom);
        }
    }
    // The stretch pushes the summary to the right edge, also when no tabs were added.
    tabRow->addStretch(1);
    QStringList facts{countText(_history.tests.size(), "ensaio", "ensaios"),
                      countText(_history.alertCount(), "alerta", "alertas")};
    // Expired calibrations are mentioned only when there are some, whereas the test and alert
    // counts are always written, even at zero.
    if (expired > 0)
        facts << countText(expired, "ensaio com calibração vencida",
                           "ensaios com calibração vencida");
    _summary = styledLabel(facts.join(QStringLiteral(" · ")), AppTextStyles::normal(), content);
    _summary->setObjectName("assetHistorySummary");
    tabRow->addWidget(_summary, 0, Qt::AlignBottom);
    column->addLayout(tabRow);

    auto* charts = new QWidget(content);
    // The fixed height keeps the table below from moving when another chart is shown.
    charts->setFixedHeight(kChartHeight);
    _chartStack = new QStackedLayout(charts);
    // Charts are created in the order of _shown, which is also the tabs' order; showTab() uses one
    // index for both the stack and the tabs and relies on this.
    for (std::size_t f : _shown) {
        auto* chart = new AssetTrendChart(_history, f, {}, charts);
        chart->setObjectName(
            QStringLiteral("assetTrend_%1").arg(fromStd(_history.figures[f].name)));
        _charts.push_back(chart);
        _chartStack->addWidget(chart);
    }
    // With no figure to draw, the stack holds only this text. _charts stays empty, so showTab()
    // then refuses every index.
    if (_shown.empty()) {
        auto* none =
            styledLabel(QStringLiteral("Os ensaios deste ativo não têm valores para comparar"),
                        AppTextStyles::normal(), charts);
        none->setAlignment(Qt::AlignCenter);
        _chartStack->addWidget(none);
    }
    column->addWidget(charts);

    const QStringList titles = header(_history);
    // One weight per column, with the first a half wider than the others: four columns get 3, 2,
    // 2, 2. Writing to front() needs at least one title.
    std::vector<int> weights(std::size_t(titles.size()), 2);
    weights.front() = 3;
    _table = new CustomTableDynamicValuesCard(titles, TableCardRows(rows(_history)), weights,
                                              Qt::AlignCenter, Qt::AlignCenter, content);
    _table->setObjectName("assetHistoryTable");
    _table->setMinimumHeight(kTableMinHeight);
    // The table alone has a stretch factor, so it takes the height left over once its minimum is
    // met.
    column->addWidget(_table, 1);

    if (const std::string note = AssetHistories::tableNote(_history); !note.empty()) {
        auto* label = styledLabel(fromStd(note), AppTextStyles::s(), content);
        label->setObjectName("assetHistoryNote");
        // The rules behind the alerts make a long line: it wraps rather than widening the page.
        label->setWordWrap(true);
        column->addWidget(label);
    }
}

// Shows the chart at this position and marks its tab as the only selected one; an index out of
// range leaves everything as it was.
void AssetHistoryView::showTab(int tab) {
    if (tab < 0 || tab >= int(_charts.size()))
        return;
    _current = tab;
    _chartStack->setCurrentIndex(tab);
    for (std::size_t i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setSelected(int(i) == tab);
}

// Returns at once; the page or the error alert appears later. The service is used only before the
// work is queued, so the worker holds no reference to it.
void AssetHistoryView::open(QWidget* over, const TestPtr& test, TestFileService& tests) {
    if (!test)
        return;
    const AssetKey asset = AssetKey::of(*test);
    // The log paths and the criteria are gathered on the caller's thread and handed to the worker
    // as its own values.
    std::vector<std::filesystem::path> logs = AssetHistories::localLogsOf(tests.tests(), asset);
    const JudgementCriteria criteria = JudgementCriteriaStore::app().criteriaFor(test->name);
    // A test only on the instrument so far has no local history yet: it is its own.
    const TestPtr alone = logs.empty() ? test->clone() : nullptr;
    // The window may be closed while the logs load. The worker only passes this pointer along; it
    // is examined back on the GUI thread.
    QPointer<QWidget> target(over);
    QThreadPool::globalInstance()->start([target, logs = std::move(logs), criteria, alone] {
        // The worker fills the optional and the GUI callback empties it. Sharing it by pointer
        // lets the callback move the history out although its captures are const.
        auto history = std::make_shared<std::optional<AssetHistory>>();
        try {
            *history = alone ? AssetHistories::build({alone}, {alone->pathDevice}, criteria)
                             : AssetHistories::load(logs, criteria);
        } catch (...) {
            // The exception has to end here, as it must not leave a pool thread. The optional
            // stays empty, which the callback takes as failure.
            KovuException::handleCurrent();
        }
        // Widgets may only be created on the GUI thread. Invoking on the application object from a
        // pool thread queues the callback there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, history] {
            if (target.isNull())
                return;
            // A failed load and a load that yielded no tests end in the same alert, so the page is
            // never built from an empty history.
            if (!*history || (*history)->tests.empty()) {
                AppHelper::displayAlertError("Falha ao carregar o histórico do ativo");
                return;
            }
            showFullScreenPage(target, new AssetHistoryView(std::move(**history)));
        });
    });
}

}  // namespace zelmor
