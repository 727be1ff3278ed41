#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <span>

#include <QApplication>
#include <QDir>

#include "cli_common.h"
#include "drawing_application.h"
#include "core/adapters/test_file_adapter.h"
#include "core/helpers/regular_file.h"
#include "core/services/file_service.h"
#include "core/storage/documents_folder.h"
#include "report/pdf_picture.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"
#include "report_json.h"
#include "ui/charts/report_chart_pictures.h"
#include "ui/report/report_asset_histories.h"
#include "ui/styles/app_theme.h"

namespace zelmor::cli {

namespace {

constexpr const char* kPrefix = "zelmor-cli report: ";

// A report file holds a report's own fields; pictures are named by their paths. Anything larger
// is not a report file.
constexpr std::uint64_t kMaxReportFileBytes = 1024 * 1024;
// The bytes of the --report file, read as every outside file is read: a regular file only (never
// waiting on a FIFO or a device), of at most kMaxReportFileBytes. False once the reason has been
// printed.
bool readReportBytes(const std::string& file, std::string& text) {
    std::string reason;
    std::uint64_t size = 0;
    const int fd = openRegularFile(file, O_RDONLY, reason, size);
    if (fd < 0) {
        std::cerr << kPrefix << file << ": cannot be read: " << reason << '\n';
        return false;
    }
    if (size > kMaxReportFileBytes) {
        ::close(fd);
        std::cerr << kPrefix << file << ": larger than 1 MiB, the most a report file holds\n";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    const std::int64_t read =
        readFully(fd, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    const int readError = errno;
    ::close(fd);
    if (read < 0) {
        std::cerr << kPrefix << file << ": cannot be read: " << std::strerror(readError) << '\n';
        return false;
    }
    text.resize(static_cast<std::size_t>(read));
    return true;
}

// The report's own fields from the --report file; false once the reason has been printed.
bool readReportFile(const std::string& file, ReportModel& report) {
    std::string text;
    if (!readReportBytes(file, text))
        return false;
    try {
        readReportText(report, text);
    } catch (const std::exception& error) {
        std::cerr << kPrefix << file << ": " << error.what() << '\n';
        return false;
    }
    return true;
}

// Loads the pictures as the wizard does when they are chosen; one that cannot be used is left
// out of the PDF, which a note says, naming the picture and why.
void loadPictures(ReportModel& report) {
    auto load = [](ImageCommentModel& picture, const std::string& what) {
        const std::string path = picture.path;
        if (path.empty()) {
            std::cerr << kPrefix << what << " has no path and is left out\n";
            return;
        }
        if (!picture.hasImage()) {
            std::cerr << kPrefix << what << " " << path << " cannot be used and is left out\n";
            return;
        }
        // A header may promise a picture no report can hold (billions of pixels): the PDF's
        // own reader refuses it, and so it is named here.
        if (PdfPicture::fromBytes(picture.bytes).isPlaceholder()) {
            std::cerr << kPrefix << what << " " << path
                      << " is too large or unreadable as a picture and is left out\n";
            picture.bytes.clear();
            picture.path.clear();
        }
    };
    if (!report.userCompany.logo.path.empty())
        load(report.userCompany.logo, "the logo");
    if (!report.clientCompany.logo.path.empty())
        load(report.clientCompany.logo, "the client's logo");
    for (std::size_t i = 0; i < report.images.size(); ++i) {
        load(report.images[i], "picture " + std::to_string(i + 1));
    }
}

// The heads of the logs in the program's tests folder, as its scan keeps them: what the
// report's asset histories are gathered from. A file that is not a log, or a damaged one, is
// left out as the scan leaves it out.
TestList scanLocalTests() {
    TestList scanned;
    const FileService files(DocumentsFolder::path());
    for (const std::filesystem::path& path : files.getAllFilesFromFolderAsync(
             files.testsPath())) {
        if (!FileService::isTestLogName(path))
            continue;
        try {
            TestPtr head = TestFileAdapter::readHeadFromFile(path);
            head->pathLocal = path.string();
            scanned.push_back(std::move(head));
        } catch (const std::exception&) {
        }
    }
    return scanned;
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

    // The folder is known to take the PDF before anything is read or composed.
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        std::cerr << kPrefix << "the folder " << folder << " cannot be used: "
                  << std::strerror(errno) << '\n';
        return kExitFailed;
    }
    if (!S_ISDIR(folderInfo.st_mode)) {
        std::cerr << kPrefix << folder << " is not a folder\n";
        return kExitFailed;
    }
    if (const std::string refusal = PdfService::folderRefusal(folder); !refusal.empty()) {
        std::cerr << kPrefix << "cannot write in " << folder << ": " << refusal << '\n';
        return kExitFailed;
    }

    // A log named twice (by the same or another path) is one test of the report.
    std::vector<std::string> files;
    std::set<std::filesystem::path> seen;
    for (const std::string& file : parsed->files) {
        std::error_code error;
        std::filesystem::path identity = std::filesystem::weakly_canonical(file, error);
        if (error)
            identity = file;
        if (seen.insert(identity).second)
            files.push_back(file);
    }
    const std::optional<std::vector<TestPtr>> loaded = loadLogs(files, "report");
    if (!loaded)
        return kExitFailed;
    const TestList& tests = *loaded;
    const DeviceTypeEnum kind = tests.front()->kind();
    for (std::size_t i = 1; i < tests.size(); ++i) {
        if (tests[i]->kind() != kind) {
            std::cerr << kPrefix << "the logs hold tests of different kinds: " << files.front()
                      << " is a " << enumName(kind) << " log, " << files[i] << " a "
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
    report->path = PdfService::makesFileName(report->name)
                       ? PdfService::reportFilePath(folder, report->name, report->createdAt)
                       : std::string();
    if (report->path.empty()) {
        std::cerr << kPrefix << "the report name \"" << report->name
                  << "\" does not make a file name in " << folder << '\n';
        return kExitFailed;
    }
    loadPictures(*report);

    // The chart pictures are drawn by the function the wizard's generation uses, and the pages
    // are painted with the report's fonts: both need an application object, though no display.
    const auto app = startDrawingApplication();
    renderReportChartPictures(*report);
    if (report->hasAssetHistory) {
        try {
            ReportAssetHistories::fill(*report, scanLocalTests());
        } catch (const std::exception& error) {
            std::cerr << kPrefix << "the asset histories are left out: " << error.what() << '\n';
            report->assetHistories.clear();
        }
    }

    std::string written;
    try {
        const IsolateTaskModel reply = PdfService::processReport(
            *report, kind, std::make_shared<const PdfAssets>(PdfAssets::load()), composeReport);
        const auto* path = std::any_cast<std::string>(&reply.data);
        // A failed reply says why by itself (a full disk, a folder gone): Qt's notes of the
        // drawing would only bury its one line.
        if (!reply.isSuccess() || path == nullptr || path->empty()) {
            std::cerr << kPrefix << PdfService::failureReason(reply) << '\n';
            return kExitFailed;
        }
        // Another report of the same name keeps its file: this one may have a numbered name.
        written = *path;
    } catch (const std::exception& error) {
        printHeldQtMessages();
        std::cerr << kPrefix << "the report could not be composed: " << error.what() << '\n';
        return kExitFailed;
    }
    std::cout << written << '\n';
    return kExitOk;
}

}  // namespace zelmor::cli
