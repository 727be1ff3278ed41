#include "report/pdf_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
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

IsolateTaskModel failedTask() {
    IsolateTaskModel task(IsolateTaskTypeEnum::processPdf);
    task.data = std::string();
    task.setFailed();
    return task;
}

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
    constexpr int kMaxNumber = 9999;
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
        IsolateTaskModel reply = failedTask();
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
    if (report.path.empty()) {
        finish(failedTask());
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

IsolateTaskModel PdfService::processReport(const ReportModel& report, DeviceTypeEnum kind,
                                           std::shared_ptr<const PdfAssets> assets,
                                           const ReportComposer& composer) {
    FormattingLocale::Scope locale(kReportLocale);
    PdfController pdf(std::move(assets));
    describeDocument(pdf, report);
    composer(pdf, report, kind);
    QByteArray bytes;
    try {
        bytes = pdf.toPdf();
    } catch (...) {
        KovuException::handleCurrent();
        return failedTask();
    }
    return savePdfFile(bytes, report.path);
}

IsolateTaskModel PdfService::savePdfFile(const QByteArray& pdf, const std::string& path) {
    if (path.empty()) {
        qCWarning(lcPdf) << "Caminho invalido";
        return failedTask();
    }
    const QFileInfo target(QString::fromStdString(path));
    // Written beside the target under a hidden name and renamed into place only when complete,
    // so an interrupted or failed save never leaves a partial PDF under the report's name.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(true);
    bool written = temporary.open();
    if (written) {
        written = temporary.write(pdf) == pdf.size() && temporary.flush();
        written =
            written && temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
        written = written && ::fsync(temporary.handle()) == 0;
        temporary.close();
        written = written && temporary.error() == QFileDevice::NoError;
    }
    std::string finalPath;
    std::string reason;
    if (written) {
        finalPath = claimFreeName(temporary.fileName().toStdString(), path, reason);
    } else {
        reason = temporary.errorString().toStdString();
    }
    if (finalPath.empty()) {
        qCWarning(lcPdf).noquote() << "Falha ao gerar PDF" << QString::fromStdString(path)
                                   << QString::fromStdString(reason);
        return failedTask();
    }
    temporary.setAutoRemove(false);
    IsolateTaskModel task(IsolateTaskTypeEnum::processPdf);
    task.data = finalPath;
    task.setSuccess();
    return task;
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
    const QString fileName = QString::fromStdString(
        safeFileName(reportName) + "-" + DateTimeExtension::getDateIdentifier(createdAt) + ".pdf");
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
