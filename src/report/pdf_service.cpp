#include "report/pdf_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextBoundaryFinder>
#include <QUuid>

#include "core/helpers/app_helper.h"
#include "core/state/app_wrap_cubit.h"
#include "domain/format/date_time_extension.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/report_model.h"
#include "kovu_exception/kovu_exception.h"
#include "report/app_pdf_text_styles.h"
#include "report/pdf_controller.h"
#include "report/report_composition.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcPdf, "zelmor.pdf")

constexpr char kReportLocale[] = "pt_BR";

IsolateTaskModel failedTask(std::string reason = {}) {
    IsolateTaskModel task(IsolateTaskTypeEnum::processPdf);
    task.data = PdfService::ReportFailure{std::move(reason)};
    task.setFailed();
    return task;
}

// The longest file name the folders a report goes to take (NAME_MAX on Linux's file systems).
constexpr std::size_t kMaxFileNameBytes = 255;
// What the file name adds to the report's name: "-ddMMyyHHmmss.pdf", and " (9999)" at most when
// the name is taken.
constexpr std::size_t kDateAndExtensionBytes = 17;
constexpr int kMaxNumber = 9999;
constexpr std::size_t kMaxNumberBytes = 7;

// A report is written under this hidden name before it takes its own, always short whatever the
// report's name. A run killed before the rename leaves one behind, which a later report written
// to the same folder removes once it is a day old: by then no run is still writing it.
constexpr char kTemporaryPrefix[] = ".zelmor-report-";
constexpr char kTemporarySuffix[] = ".part";
constexpr std::time_t kStaleTemporaryAge = 24 * 60 * 60;

bool isOurTemporaryName(std::string_view name) {
    constexpr std::string_view prefix = kTemporaryPrefix;
    constexpr std::string_view suffix = kTemporarySuffix;
    if (name.size() != prefix.size() + 6 + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    const std::string_view random = name.substr(prefix.size(), 6);
    return std::all_of(random.begin(), random.end(),
                       [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; });
}

// Removes the hidden files of killed runs from `folder`: regular files of our own name, last
// changed more than a day ago. Anything else, links included, stays.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || now - info.st_mtime < kStaleTemporaryAge)
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            qCInfo(lcPdf).noquote() << "removed the unfinished report" << entry->d_name << "in"
                                    << QString::fromStdString(folder);
    }
    ::closedir(dir);
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// The hidden file a report is written into, in the report's folder; removed unless it took the
// report's name.
class TemporaryPdf {
public:
    TemporaryPdf() = default;
    TemporaryPdf(const TemporaryPdf&) = delete;
    TemporaryPdf& operator=(const TemporaryPdf&) = delete;
    ~TemporaryPdf() {
        if (_fd >= 0)
            ::close(_fd);
        if (!_path.empty())
            ::unlink(_path.c_str());
    }

    // Creates it; false with the reason when the folder cannot take a file.
    bool open(const std::string& folder, std::string& reason) {
        std::string name = folder + "/" + kTemporaryPrefix + "XXXXXX" + kTemporarySuffix;
        _fd = ::mkostemps(name.data(), static_cast<int>(std::strlen(kTemporarySuffix)),
                          O_CLOEXEC);
        if (_fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
        _path = std::move(name);
        return true;
    }

    // Every byte, flushed to the disk, readable by others as any document; false with the
    // reason (a full disk says so).
    bool write(const QByteArray& bytes, std::string& reason) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(_fd, data, static_cast<std::size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail(reason);
            data += written;
            left -= written;
        }
        if (::fchmod(_fd, 0644) != 0 || ::fsync(_fd) != 0)
            return fail(reason);
        const int fd = std::exchange(_fd, -1);
        if (::close(fd) != 0)
            return fail(reason);
        return true;
    }

    // Moves the written file to `path` or its first free numbered name; the name taken, or
    // nothing with the reason.
    std::string claim(const std::string& path, std::string& reason);

private:
    bool fail(std::string& reason) {
        reason = std::strerror(errno);
        return false;
    }

    int _fd = -1;
    std::string _path;
};

// "NAME (n).pdf" for "NAME.pdf".
std::string numberedName(const std::string& path, int n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string extension = ".pdf";
    if (path.size() >= extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0) {
        return path.substr(0, path.size() - extension.size()) + suffix + extension;
    }
    return path + suffix;
}

// Moves the complete file `from` to `path`, or to "NAME (2).pdf", "NAME (3).pdf" ... when the
// name is taken: the move never replaces a file, so two reports of one name (one after the
// other, or two runs at once) both stay. Returns the name taken, or nothing with the reason.
std::string claimFreeName(const std::string& from, const std::string& path, std::string& reason) {
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string candidate = n == 1 ? path : numberedName(path, n);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot rename without replacing: a hard link fails as well
            // where the name is taken.
            if (::link(from.c_str(), candidate.c_str()) == 0) {
                ::unlink(from.c_str());
                return candidate;
            }
            if (errno == EEXIST)
                continue;
        }
        reason = std::strerror(errno);
        return {};
    }
    reason = "every name up to (" + std::to_string(kMaxNumber) + ") is taken";
    return {};
}

std::string TemporaryPdf::claim(const std::string& path, std::string& reason) {
    std::string taken = claimFreeName(_path, path, reason);
    if (!taken.empty())
        _path.clear();
    return taken;
}

// Opens the hidden file beside `path`, and clears the folder of those killed runs left: the
// failed reply when there is no name or the folder cannot take a file.
std::optional<IsolateTaskModel> openTemporary(TemporaryPdf& temporary, const std::string& path) {
    if (path.empty()) {
        qCWarning(lcPdf) << "Caminho invalido";
        return failedTask("no file name was given");
    }
    const std::string folder = folderOf(path);
    std::string reason;
    if (!temporary.open(folder, reason)) {
        qCWarning(lcPdf).noquote() << "Falha ao gerar PDF" << QString::fromStdString(path)
                                   << QString::fromStdString(reason);
        return failedTask("cannot write in " + folder + ": " + reason);
    }
    removeStaleTemporaries(folder);
    return std::nullopt;
}

// Written beside the target under a hidden name and moved into place only when complete, so an
// interrupted or failed save never leaves a partial PDF under the report's name.
IsolateTaskModel save(TemporaryPdf& temporary, const QByteArray& pdf, const std::string& path) {
    std::string reason;
    std::string finalPath;
    if (temporary.write(pdf, reason))
        finalPath = temporary.claim(path, reason);
    if (finalPath.empty()) {
        qCWarning(lcPdf).noquote() << "Falha ao gerar PDF" << QString::fromStdString(path)
                                   << QString::fromStdString(reason);
        return failedTask("cannot write " + path + ": " + reason);
    }
    IsolateTaskModel task(IsolateTaskTypeEnum::processPdf);
    task.data = finalPath;
    task.setSuccess();
    return task;
}

// At most `bytes` bytes of the UTF-8 `text`, cut between two characters as a reader sees them: a
// letter keeps its accents.
std::string cutAtCharacter(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    auto startOfCharacter = [&text](std::size_t at) {
        while (at > 0 && at < text.size() &&
               (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    const std::size_t end = startOfCharacter(bytes);
    // Enough of what follows to see whether a character goes on past the cut.
    const std::size_t lookahead = startOfCharacter(std::min(text.size(), end + 64));
    const QString around = QString::fromUtf8(text.data(), static_cast<qsizetype>(lookahead));
    const auto cut = static_cast<qsizetype>(QString::fromUtf8(text.data(), end).size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, around);
    characters.setPosition(cut);
    const qsizetype boundary = characters.isAtBoundary() ? cut : characters.toPreviousBoundary();
    return QStringView(around).left(std::max<qsizetype>(boundary, 0)).toUtf8().toStdString();
}

}  // namespace

PdfService& PdfService::instance() {
    // Lives as long as the process, like its worker.
    static auto* service = new PdfService;
    return *service;
}

PdfService::PdfService(QObject* parent)
    : QObject(parent),
      _urlLauncher(std::make_shared<DesktopUrlLauncher>()),
      _composer(&composeReport) {}

PdfService::~PdfService() = default;

void PdfService::init() {
    if (_started)
        return;
    _started = true;
    _loadAssets();
    _initIsolate();
}

void PdfService::_loadAssets() {
    try {
        _assets = std::make_shared<const PdfAssets>(PdfAssets::load());
        // On this thread, once: the worker then only makes fonts of a known family.
        AppPdfTextStyles::registerFonts(*_assets);
    } catch (...) {
        // Reports still compose: pictures become placeholders and text takes a system font.
        KovuException::handleCurrent();
        _assets = std::make_shared<const PdfAssets>();
    }
}

void PdfService::_initIsolate() {
    _worker = new BackgroundWorker(QStringLiteral("pdf"), this);
    connect(_worker, &BackgroundWorker::uncaughtError, this, &PdfService::_onIsolateError);
    _worker->start();
}

void PdfService::_onIsolateError(const QString& description) {
    AppHelper::printWrapped("PDFService Isolate Error " + description.toStdString());
    // The worker that failed took its request with it: every request still waiting is answered,
    // so no screen waits for ever.
    auto pending = std::move(_pending);
    _pending.clear();
    _worker->restart();
    for (auto& [id, onReply] : pending) {
        IsolateTaskModel reply = failedTask("the report could not be composed: " +
                                            description.toStdString());
        reply.id = id;
        onReply(std::move(reply));
    }
}

void PdfService::_answer(const std::string& requestId, IsolateTaskModel reply) {
    const auto found = _pending.find(requestId);
    if (found == _pending.end())
        return;
    auto onReply = std::move(found->second);
    _pending.erase(found);
    reply.id = requestId;
    onReply(std::move(reply));
}

void PdfService::requestReport(const ReportModel& report, DeviceTypeEnum kind,
                               std::function<void(IsolateTaskModel)> onReply) {
    init();
    const std::string requestId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    _pending.emplace(requestId, std::move(onReply));
    std::shared_ptr<const ReportModel> copy = report.clone();
    _worker->post(
        [copy, kind, assets = _assets, composer = _composer] {
            return processReport(*copy, kind, assets, composer);
        },
        [this, requestId](IsolateTaskModel reply) { _answer(requestId, std::move(reply)); });
}

void PdfService::generateReport(ReportModel& report, DeviceTypeEnum kind, Preparation prepare) {
    std::optional<std::string> folder;
    if (_folderPicker)
        folder = _folderPicker->pickFolder("Salvar relatório");
    if (!folder || folder->empty()) {
        AppHelper::displayAlertError("Caminho inválido");
        return;
    }
    report.path = reportFilePath(*folder, report.name, report.createdAt);
    AppWrapCubit::instance().initLoading("Gerando relatório");
    // A folder that cannot take the file fails before the charts are drawn.
    const std::string refusal = report.path.empty() ? std::string() : folderRefusal(*folder);
    auto finish = [this](IsolateTaskModel reply) {
        const auto* path = std::any_cast<std::string>(&reply.data);
        if (reply.isSuccess() && path != nullptr && !path->empty()) {
            AppHelper::displayAlertSuccess("Relatório gerado com sucesso");
            if (_urlLauncher)
                _urlLauncher->openUrl(QUrl::fromLocalFile(QString::fromStdString(*path)));
        } else {
            AppHelper::displayAlertError("Falha ao gerar relatório");
        }
        AppWrapCubit::instance().finishLoading();
        emit reportFinished(reply);
    };
    if (report.path.empty() || !refusal.empty()) {
        if (!refusal.empty())
            qCWarning(lcPdf).noquote() << "Falha ao gerar PDF: cannot write in"
                                       << QString::fromStdString(*folder)
                                       << QString::fromStdString(refusal);
        finish(failedTask(refusal.empty() ? "no file name was given"
                                          : "cannot write in " + *folder + ": " + refusal));
        return;
    }
    if (!prepare) {
        requestReport(report, kind, std::move(finish));
        return;
    }
    prepare([this, &report, kind, finish = std::move(finish)]() mutable {
        requestReport(report, kind, std::move(finish));
    });
}

std::string PdfService::failureReason(const IsolateTaskModel& reply) {
    const auto* failure = std::any_cast<ReportFailure>(&reply.data);
    return failure != nullptr ? failure->reason : std::string();
}

std::string PdfService::unfitInput(const ReportModel& report, DeviceTypeEnum kind) {
    const std::string wanted(enumName(kind));
    if (report.kind() != kind) {
        return "a " + std::string(enumName(report.kind())) + " report cannot be composed as a " +
               wanted + " report";
    }
    if (report.tests.empty())
        return "a report needs at least one test";
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        const TestPtr& test = report.tests[i];
        const std::string which = "test " + std::to_string(i + 1);
        if (!test)
            return which + " is missing";
        if (test->kind() != kind) {
            return which + " (" + test->name + ") is a " + std::string(enumName(test->kind())) +
                   " test, not a " + wanted + " test";
        }
    }
    return {};
}

std::string PdfService::folderRefusal(const std::string& folder) {
    TemporaryPdf probe;
    std::string reason;
    return probe.open(folder, reason) ? std::string() : reason;
}

IsolateTaskModel PdfService::processReport(const ReportModel& report, DeviceTypeEnum kind,
                                           std::shared_ptr<const PdfAssets> assets,
                                           const ReportComposer& composer) {
    auto failed = [&report](const std::string& reason) {
        qCWarning(lcPdf).noquote() << "Falha ao gerar PDF" << QString::fromStdString(report.path)
                                   << QString::fromStdString(reason);
        return failedTask(reason);
    };
    // Input a report cannot be made of is answered as such; only a fault of the composition
    // itself escapes, and costs the worker.
    if (std::string unfit = unfitInput(report, kind); !unfit.empty())
        return failed(unfit);
    // The file is made before anything is composed: a folder that cannot take it fails at once.
    TemporaryPdf temporary;
    if (std::optional<IsolateTaskModel> refused = openTemporary(temporary, report.path))
        return std::move(*refused);

    FormattingLocale::Scope locale(kReportLocale);
    PdfController pdf(std::move(assets));
    describeDocument(pdf, report);
    composer(pdf, report, kind);
    QByteArray bytes;
    try {
        bytes = pdf.toPdf();
    } catch (...) {
        KovuException::handleCurrent();
        return failed(KovuException::describe(std::current_exception()));
    }
    return save(temporary, bytes, report.path);
}

IsolateTaskModel PdfService::savePdfFile(const QByteArray& pdf, const std::string& path) {
    TemporaryPdf temporary;
    if (std::optional<IsolateTaskModel> refused = openTemporary(temporary, path))
        return std::move(*refused);
    return save(temporary, pdf, path);
}

std::string PdfService::safeFileName(const std::string& reportName) {
    QString name = QString::fromStdString(reportName);
    QString safe;
    safe.reserve(name.size());
    for (QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\')) {
            safe += QLatin1Char('-');
        } else if (ch.category() != QChar::Other_Control) {
            safe += ch;
        }
    }
    // A leading dot would hide the file (and "." or ".." would name a folder).
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.toStdString();
}

bool PdfService::makesFileName(const std::string& reportName) {
    const QString safe = QString::fromStdString(safeFileName(reportName));
    return std::any_of(safe.begin(), safe.end(),
                       [](QChar ch) { return ch != QLatin1Char('.') && !ch.isSpace(); });
}

std::string PdfService::reportFilePath(const std::string& folder, const std::string& reportName,
                                       const QDateTime& createdAt) {
    if (folder.empty())
        return {};
    const QDir dir(QString::fromStdString(folder));
    // The name is shortened so that the file name, numbered or not, fits in a folder.
    const std::string name = cutAtCharacter(
        safeFileName(reportName), kMaxFileNameBytes - kDateAndExtensionBytes - kMaxNumberBytes);
    const QString fileName = QString::fromStdString(
        name + "-" + DateTimeExtension::getDateIdentifier(createdAt) + ".pdf");
    const QString path = dir.filePath(fileName);
    if (QFileInfo(path).absoluteDir() != QDir(dir.absolutePath()))
        return {};
    return QDir::cleanPath(path).toStdString();
}

void PdfService::describeDocument(PdfController& pdf, const ReportModel& report) {
    const std::string& author =
        !report.operator_.name.empty() ? report.operator_.name : report.userCompany.name;
    pdf.setDocumentInfo({
        .title = QString::fromStdString(report.name),
        .author = QString::fromStdString(author),
        .subject = QStringLiteral("Relatório de ensaios - ") +
                   QString::fromUtf8(enumRow(report.kind()).display.data(),
                                     static_cast<qsizetype>(enumRow(report.kind()).display.size())),
        .creator = QString::fromStdString(AppHelper::applicationTitle()),
    });
}

}  // namespace zelmor
