/*
 * Builds a report's asset histories in two stages: the tests are grouped by asset and their logs
 * loaded and judged, then each history is turned into table texts and chart pictures. fill runs
 * both stages in the caller's thread, while fillThen moves the loading to the thread pool and
 * posts the printing back to the application's thread. With the report's switch off, both just
 * empty its histories.
 */
#include "ui/report/report_asset_histories.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "domain/format/formatting_locale.h"
#include "kovu_exception/kovu_exception.h"
#include "report/verdict_section.h"
#include "ui/modules/asset_trend_chart.h"

namespace zelmor::ReportAssetHistories {

namespace {

// Every report is written in Brazilian Portuguese, its history tables and charts too.
constexpr FormattingLocaleId kReportLocale = FormattingLocaleId::ptBR;
// The size the report's other charts are drawn at, so that all read alike on the page.
constexpr QSize kChartSize{1024, 600};

// One asset of the report: its local logs and the report's tests of it (clones, so that the
// logs can be read off the GUI thread while the screens keep theirs).
struct AssetLogs {
    AssetKey key;
    std::vector<std::filesystem::path> logs;
    TestList loaded;
};

// Groups by a linear search over the assets found so far, which keeps them in the order of their
// first test. Tests with keys A, B, A give two entries: A with two clones and B with one.
std::vector<AssetLogs> assetsOf(const ReportModel& report, const TestList& scanned) {
    std::vector<AssetLogs> assets;
    for (const TestPtr& test : report.tests) {
        if (!test)
            continue;
        const AssetKey key = AssetKey::of(*test);
        auto found = std::find_if(assets.begin(), assets.end(),
                                  [&key](const AssetLogs& asset) { return asset.key == key; });
        if (found == assets.end()) {
            assets.push_back({key, AssetHistories::localLogsOf(scanned, key), {}});
            found = std::prev(assets.end());
        }
        found->loaded.push_back(test->clone());
    }
    return assets;
}

std::vector<AssetHistory> loadAll(const std::vector<AssetLogs>& assets,
                                  const JudgementCriteria& criteria) {
    std::vector<AssetHistory> histories;
    for (const AssetLogs& asset : assets) {
        AssetHistory history = AssetHistories::load(asset.logs, asset.loaded, criteria);
        // A history without tests is dropped, so the result may be shorter than `assets` and must
        // not be matched to it by index.
        if (!history.tests.empty())
            histories.push_back(std::move(history));
    }
    return histories;
}

QByteArray trendPicture(const AssetHistory& history, std::size_t figure) {
    AssetTrendChart chart(history, figure, [](const QByteArray&) {});
    // The widget has to be shown to be laid out at the chart size before the capture; this
    // attribute keeps it from appearing to the user.
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(kChartSize);
    chart.show();
    return chart.capturePng();
}

void printAll(ReportModel& report, const std::vector<AssetHistory>& histories) {
    report.assetHistories.clear();
    for (const AssetHistory& history : histories)
        report.assetHistories.push_back(printed(history));
}

}  // namespace

std::vector<AssetHistory> load(const ReportModel& report, const TestList& scanned) {
    return loadAll(assetsOf(report, scanned), VerdictSection::criteriaOf(report));
}

ReportAssetHistoryModel printed(const AssetHistory& history) {
    // Stays in force until the function returns, so the table texts and the chart pictures below
    // are both made under it.
    const FormattingLocale::Scope locale(kReportLocale);
    ReportAssetHistoryModel printed;
    printed.summary = {
        {"Ativo", history.asset},
        {"Instrumento", std::string(enumDisplay(history.kind))},
        {"Ensaios", std::to_string(history.tests.size())},
        {"Alertas", std::to_string(history.alertCount())},
    };
    printed.header = AssetHistories::tableHeader(history);
    printed.rows = AssetHistories::tableRows(history);
    printed.note = AssetHistories::tableNote(history);
    for (std::size_t figure : history.figuresPresent()) {
        printed.charts.push_back({std::string(history.figures[figure].title) + " x Data",
                                  trendPicture(history, figure)});
    }
    return printed;
}

void fill(ReportModel& report, const TestList& scanned) {
    if (!report.hasAssetHistory) {
        report.assetHistories.clear();
        return;
    }
    printAll(report, load(report, scanned));
}

void fillThen(const ReportPtr& report, const TestList& scanned, QObject* context,
              std::function<void()> done) {
    // Here `done` runs before fillThen returns; on the other path it runs later, from the event
    // loop. Callers must be ready for both.
    if (!report->hasAssetHistory) {
        report->assetHistories.clear();
        done();
        return;
    }
    QPointer<QObject> guard(context);
    // The captures are built in the calling thread, so assetsOf and criteriaOf read the report
    // before the worker starts. The worker uses just those copies; it holds `report` to keep it
    // alive for the last step.
    QThreadPool::globalInstance()->start([assets = assetsOf(*report, scanned),
                                          criteria = VerdictSection::criteriaOf(*report), report,
                                          guard, done = std::move(done)] {
        auto histories = std::make_shared<std::vector<AssetHistory>>();
        // The assignment happens once loadAll has returned, so a failure at one asset leaves the
        // whole list empty, not partly filled.
        try {
            *histories = loadAll(assets, criteria);
        } catch (...) {
            // The report is still made, without the histories that could not be read.
            KovuException::handleCurrent();
        }
        // The application object lives in the GUI thread, so the call is queued there, where the
        // chart widgets may be created.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [histories, report, guard, done] {
            // Tested right before use, so a context destroyed while the logs were being read stops
            // both the filling and `done`.
            if (guard.isNull())
                return;
            printAll(*report, *histories);
            done();
        });
    });
}

}  // namespace zelmor::ReportAssetHistories
