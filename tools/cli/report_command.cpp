#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include <QApplication>
#include <QDir>

#include "cli_common.h"
#include "domain/format/formatting_locale.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report_json.h"
#include "ui/charts/report_chart_pictures.h"
#include "ui/styles/app_theme.h"

namespace zelmor::cli {

namespace {

constexpr const char* kPrefix = "zelmor-cli report: ";

// The report's own fields from the --report file; false once the reason has been printed.
bool readReportFile(const std::string& file, ReportModel& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << kPrefix << file << ": cannot be read\n";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json json;
    try {
        json = Json::parse(text);
    } catch (const std::exception& error) {
        std::cerr << kPrefix << file << ": not JSON: " << error.what() << '\n';
        return false;
    }
    try {
        readReportJson(report, json);
    } catch (const std::exception& error) {
        std::cerr << kPrefix << file << ": " << error.what() << '\n';
        return false;
    }
    return true;
}

// Loads the pictures as the wizard does when they are chosen; one that cannot be used is left
// out of the PDF, which a note says.
void loadPictures(ReportModel& report) {
    auto load = [](ImageCommentModel& picture, const std::string& what) {
        const std::string path = picture.path;
        if (!path.empty() && !picture.hasImage()) {
            std::cerr << kPrefix << what << " " << path << " cannot be used and is left out\n";
        }
    };
    load(report.userCompany.logo, "the logo");
    load(report.clientCompany.logo, "the client's logo");
    for (ImageCommentModel& picture : report.images) {
        load(picture, "the picture");
    }
}

}  // namespace

// Composes the PDF report of logs of one instrument kind with the program's own content and
// saves it as the PDF worker does, synchronously.
int runReport(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed =
        parseCommandLine(args, "report", {}, {"--out", "--report", "--criteria"});
    if (!parsed)
        return kExitUsage;
    const std::string folder = parsed->option("--out");
    if (folder.empty() || parsed->files.empty() ||
        (parsed->options.contains("--report") && parsed->option("--report").empty()) ||
        (parsed->options.contains("--criteria") && parsed->option("--criteria").empty())) {
        printUsage();
        return kExitUsage;
    }

    const std::optional<std::vector<TestPtr>> loaded = loadLogs(parsed->files, "report");
    if (!loaded)
        return kExitFailed;
    const TestList& tests = *loaded;
    const DeviceTypeEnum kind = tests.front()->kind();
    for (std::size_t i = 1; i < tests.size(); ++i) {
        if (tests[i]->kind() != kind) {
            std::cerr << kPrefix
                      << "the logs hold tests of different kinds: " << parsed->files.front()
                      << " is a " << enumName(kind) << " log, " << parsed->files[i] << " a "
                      << enumName(tests[i]->kind()) << " log\n";
            return kExitFailed;
        }
    }

    const ReportPtr report = makeReportForDeviceType(kind, tests);
    if (parsed->options.contains("--report") &&
        !readReportFile(parsed->option("--report"), *report))
        return kExitFailed;
    if (parsed->options.contains("--criteria")) {
        const auto criteria = readCriteriaFile(parsed->option("--criteria"), "report");
        if (!criteria)
            return kExitFailed;
        report->verdictCriteria = criteria->toJson();
    }
    if (report->name.empty()) {
        std::cerr << kPrefix << "the report has no name (\"name\" in the --report file)\n";
        return kExitFailed;
    }
    if (!QDir(QString::fromStdString(folder)).exists()) {
        std::cerr << kPrefix << "the folder " << folder << " does not exist\n";
        return kExitFailed;
    }
    report->path = PdfService::reportFilePath(folder, report->name, report->createdAt);
    if (report->path.empty()) {
        std::cerr << kPrefix << "the report name \"" << report->name
                  << "\" does not make a file name in " << folder << '\n';
        return kExitFailed;
    }
    loadPictures(*report);

    // The chart pictures are drawn by the program's own chart widgets, as the wizard draws them
    // before a generation, and the pages are painted with the report's fonts: both need an
    // application object, though no display.
    const auto app = startDrawingApplication();
    {
        FormattingLocale::Scope locale("pt_BR");
        renderReportChartPictures(*report);
    }

    try {
        const IsolateTaskModel reply = PdfService::processReport(
            *report, kind, std::make_shared<const PdfAssets>(PdfAssets::load()), composeReport);
        if (!reply.isSuccess()) {
            printHeldQtMessages();
            std::cerr << kPrefix << "cannot write " << report->path << '\n';
            return kExitFailed;
        }
    } catch (const std::exception& error) {
        printHeldQtMessages();
        std::cerr << kPrefix << "the report could not be composed: " << error.what() << '\n';
        return kExitFailed;
    }
    std::cout << report->path << '\n';
    return kExitOk;
}

}  // namespace zelmor::cli
