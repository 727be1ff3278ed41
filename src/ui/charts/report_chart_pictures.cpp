#include "ui/charts/report_chart_pictures.h"

#include <memory>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "core/extensions/report_content.h"
#include "domain/format/formatting_locale.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/test_chart_inputs.h"

namespace zelmor {

namespace {

// Every report is written in Brazilian Portuguese, its chart labels too.
constexpr FormattingLocaleId kReportLocale = FormattingLocaleId::ptBR;

using Job = std::function<void()>;

// One job per picture slot of the report, each drawing its picture (or emptying the slot) when
// run. The inputs are made when a job runs, so a report of many tests never holds them all.
std::vector<Job> pictureJobs(ReportModel& report) {
    const ReportKindContent& content = reportKindContent(report.kind());
    std::vector<Job> jobs;
    for (const TestPtr& test : report.tests) {
        for (const ReportTestChart& chart : content.testCharts) {
            QByteArray* slot = chart.picture(*test);
            if (!chart.wanted->isOn(report)) {
                slot->clear();
                continue;
            }
            jobs.push_back([test, series = chart.series, slot] {
                const std::optional<LineChartInput> input = lineChartInputFor(*test, series);
                *slot = input ? renderChartPng(*input) : QByteArray();
            });
        }
    }
    if (content.mergedPicture != nullptr) {
        QByteArray* slot = content.mergedPicture(report);
        // The comparison is drawn only for two or more tests; one test has nothing to compare.
        if (content.mergedChart->isOn(report) && report.tests.size() >= 2) {
            jobs.push_back([&tests = report.tests, slot] {
                *slot = renderChartPng(mergedResistanceChartInput(tests));
            });
        } else {
            slot->clear();
        }
    }
    return jobs;
}

void runInReportLocale(const Job& job) {
    const FormattingLocale::Scope locale(kReportLocale);
    job();
}

// Runs the jobs from `next` on, one per turn of the event loop.
void runFrom(std::shared_ptr<std::vector<Job>> jobs, std::size_t next, ReportPtr report,
             QPointer<QObject> context, std::function<void()> done) {
    if (context.isNull())
        return;
    if (next >= jobs->size()) {
        done();
        return;
    }
    runInReportLocale((*jobs)[next]);
    QTimer::singleShot(0, context.data(), [jobs, next, report, context, done] {
        runFrom(jobs, next + 1, report, context, done);
    });
}

}  // namespace

void renderReportChartPictures(ReportModel& report) {
    for (const Job& job : pictureJobs(report))
        runInReportLocale(job);
}

void renderReportChartPicturesThen(const ReportPtr& report, QObject* context,
                                   std::function<void()> done) {
    auto jobs = std::make_shared<std::vector<Job>>(pictureJobs(*report));
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context, [jobs, report, guard, done = std::move(done)] {
        runFrom(jobs, 0, report, guard, done);
    });
}

}  // namespace zelmor
