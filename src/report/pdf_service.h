#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include "core/services/folder_picker.h"
#include "core/workers/background_worker.h"
#include "core/workers/isolate_task_model.h"
#include "domain/enums/device_type_enum.h"
#include "kovu_exception/response_status_model.h"
#include "report/pdf_assets.h"
#include "report/url_launcher.h"

namespace zelmor {

class PdfController;
class ReportModel;

// Lays out a report's content on the composer (composeReport is the program's).
using ReportComposer = std::function<void(PdfController&, const ReportModel&, DeviceTypeEnum)>;

// Composes PDF reports on a long-lived background worker and saves them. Fonts and pictures
// are loaded once, at start; each request carries a clone of the report and answers exactly
// once. A composition that fails with an uncaught error answers its request as failed, is
// logged as "PDFService Isolate Error <reason>" and the worker is replaced.
class PdfService : public QObject {
    Q_OBJECT

public:
    static PdfService& instance();
    explicit PdfService(QObject* parent = nullptr);
    ~PdfService() override;

    // Once per process: loads the assets and starts the worker.
    void init();
    bool isStarted() const { return _started; }

    void setFolderPicker(std::shared_ptr<FolderPicker> picker) {
        _folderPicker = std::move(picker);
    }
    void setUrlLauncher(std::shared_ptr<UrlLauncher> launcher) {
        _urlLauncher = std::move(launcher);
    }
    // What lays out the reports' content; composeReport unless replaced.
    void setComposer(ReportComposer composer) { _composer = std::move(composer); }

    // What must be done on this thread before a report is composed (drawing its chart
    // pictures); it calls its argument once it is done.
    using Preparation = std::function<void(std::function<void()> done)>;

    // Sets the report's path in the chosen folder. Asks for the output folder, shows "Gerando
    // relatório", runs `prepare` when given and waits for it, and composes the report on the
    // worker, in the report's language (the screens keep theirs); then shows "Relatório gerado
    // com sucesso" and opens the file, or "Falha ao gerar relatório". No folder: "Caminho
    // inválido". The report must live until the answer: hold it in `prepare` or elsewhere.
    void generateReport(ReportModel& report, DeviceTypeEnum kind, Preparation prepare = {});

    // Composes `report` (its `path` set) on the worker and hands the single reply to `onReply`
    // on this thread: success with the path as data, or failed with empty data.
    void requestReport(const ReportModel& report, DeviceTypeEnum kind,
                       std::function<void(IsolateTaskModel)> onReply);

    // What a failed reply carries: the reason, in one line.
    struct ReportFailure {
        std::string reason;
    };
    static std::string failureReason(const IsolateTaskModel& reply);

    // The whole job of one request, on the calling thread: makes the file in the report's
    // folder, lays the report out with `composer`, paints it and saves it at `report.path`.
    // Input no report can be made of (no tests, tests or a record of another kind), a folder
    // that cannot take a file and a failure to paint or save answer failed with the reason,
    // before anything is composed where they can; a fault of the composition itself propagates.
    static IsolateTaskModel processReport(const ReportModel& report, DeviceTypeEnum kind,
                                          std::shared_ptr<const PdfAssets> assets,
                                          const ReportComposer& composer);
    // Why no report of `kind` can be made of `report`; empty when one can.
    static std::string unfitInput(const ReportModel& report, DeviceTypeEnum kind);
    // Why `folder` cannot take a report ("Not a directory", "No such file or directory", ...),
    // found by making a file there and removing it; empty when it can.
    static std::string folderRefusal(const std::string& folder);

    // Writes `pdf` to `path` through a hidden temporary file beside it, moved into place once
    // every byte is written and flushed, never over another file: a name that is taken gets
    // " (2)", " (3)" ... before ".pdf". Any failure leaves no file. Answers with the path taken.
    // Hidden files of runs killed before their end, more than a day old, go on the way.
    static IsolateTaskModel savePdfFile(const QByteArray& pdf, const std::string& path);

    // The report name as a file name: no folder separators, control characters or leading
    // dots.
    static std::string safeFileName(const std::string& reportName);
    // Whether the report name makes a file name: something is left of it once made safe and
    // stripped of spaces and dots (a name of only those would give a file named by its date).
    static bool makesFileName(const std::string& reportName);
    // FOLDER/NAME-ddMMyyHHmmss.pdf, with the name made safe and shortened between two
    // characters so that the file name, even numbered " (9999)", fits in 255 bytes; empty when
    // the result would not lie directly in `folder`.
    static std::string reportFilePath(const std::string& folder, const std::string& reportName,
                                      const QDateTime& createdAt);

    // The PDF's document information of a report.
    static void describeDocument(PdfController& pdf, const ReportModel& report);

    const std::shared_ptr<const PdfAssets>& assets() const { return _assets; }
    BackgroundWorker* worker() const { return _worker; }
    int pendingRequests() const { return static_cast<int>(_pending.size()); }

signals:
    // generateReport ended; the reply's data is the path on success.
    void reportFinished(const IsolateTaskModel& reply);

private:
    void _loadAssets();
    void _initIsolate();
    void _onIsolateError(const QString& description);
    void _answer(const std::string& requestId, IsolateTaskModel reply);

    bool _started = false;
    std::shared_ptr<const PdfAssets> _assets;
    BackgroundWorker* _worker = nullptr;
    std::shared_ptr<FolderPicker> _folderPicker;
    std::shared_ptr<UrlLauncher> _urlLauncher;
    ReportComposer _composer;
    std::map<std::string, std::function<void(IsolateTaskModel)>> _pending;
};

}  // namespace zelmor
