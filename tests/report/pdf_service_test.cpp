#include <algorithm>
#include <thread>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/state/app_wrap_cubit.h"
#include "domain/format/formatting_locale.h"
#include "domain/format/unit_format_helper.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "report/pdf_blocks.h"
#include "report/pdf_service.h"
#include "report/report_fixtures.h"
#include "support/alert_recorder.h"
#include "support/test_record_builder.h"

namespace zelmor {
namespace {

using namespace zelmor::testing;

class RecordingUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

// What the service's tests compose: the bands and one title with the report's name.
void simpleComposer(PdfController& pdf, const ReportModel& report, DeviceTypeEnum) {
    buildFooter(pdf);
    buildHeader(pdf, report);
    pdf.addSync(buildTitle("Conteúdo de " + report.name));
}

std::unique_ptr<ReportMilliohmmeterModel> namedReport(const std::string& name) {
    auto report = std::make_unique<ReportMilliohmmeterModel>(
        TestList{TestRecordBuilder(TestTypeEnum::milliohmmeter).build()});
    report->name = name;
    report->createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    return report;
}

QStringList folderEntries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(PdfServiceFileNameTest, ReportNamesBecomeSafeFileNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"Obra 7", "Obra 7"},
        {"Subestação/Norte\\Sul", "Subestação-Norte-Sul"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"..", ""},
        {".oculto", "oculto"},
        {std::string("linha\nnova\ttab\x7f"), "linhanovatab"},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(PdfService::safeFileName(name), safe) << name;
    }
    // A name of only spaces and dots makes no file name; anything more does.
    for (const std::string name : {"", "   ", "...", " . . ", "\t.\n"})
        EXPECT_FALSE(PdfService::makesFileName(name)) << name;
    for (const std::string name : {"Obra 7", " .a", "7", "..é"})
        EXPECT_TRUE(PdfService::makesFileName(name)) << name;
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 7, 9));
    QTemporaryDir dir;
    for (const std::string name : {"Obra 7", "../Obra 7", "/tmp/Obra 7", "..", ""}) {
        const std::string path =
            PdfService::reportFilePath(dir.path().toStdString(), name, created);
        SCOPED_TRACE(name);
        ASSERT_FALSE(path.empty());
        const QFileInfo info(QString::fromStdString(path));
        EXPECT_EQ(info.absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral("-050324140709.pdf")));
        EXPECT_FALSE(info.fileName().startsWith(QLatin1Char('.')));
    }
    EXPECT_EQ(QFileInfo(QString::fromStdString(PdfService::reportFilePath(dir.path().toStdString(),
                                                                          "Obra 7", created)))
                  .fileName(),
              QStringLiteral("Obra 7-050324140709.pdf"));
}

// A report never replaces a file: a name that is taken gets " (2)", " (3)" ..., whether the
// reports come one after the other or from runs at the same time.
TEST(PdfServiceSaveTest, SavingNeverReplacesAFileOrLeavesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Obra 7-050324140709.pdf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    IsolateTaskModel saved = PdfService::savePdfFile("%PDF-new", target.toStdString());
    ASSERT_TRUE(saved.isSuccess());
    const QString second = dir.filePath(QStringLiteral("Obra 7-050324140709 (2).pdf"));
    EXPECT_EQ(std::any_cast<std::string>(saved.data), second.toStdString());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
    QFile written(second);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-new"));

    // Eight saves of one name at once: eight files, each whole.
    std::vector<std::thread> runs;
    std::vector<std::string> paths(8);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        runs.emplace_back([&, i] {
            const IsolateTaskModel reply =
                PdfService::savePdfFile("%PDF-" + QByteArray::number(int(i)), target.toStdString());
            if (reply.isSuccess())
                paths[i] = std::any_cast<std::string>(reply.data);
        });
    }
    for (std::thread& run : runs)
        run.join();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string()), 0);
    EXPECT_EQ(folderEntries(dir).size(), 10);
    for (const QString& name : folderEntries(dir))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();

    // A name a folder takes is taken like any other.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("occupied.pdf")));
    saved = PdfService::savePdfFile("%PDF-x",
                                    dir.filePath(QStringLiteral("occupied.pdf")).toStdString());
    EXPECT_EQ(std::any_cast<std::string>(saved.data),
              dir.filePath(QStringLiteral("occupied (2).pdf")).toStdString());

    // A folder that is gone, no path: failed, and nothing is left.
    const std::string failing[] = {dir.filePath(QStringLiteral("gone/x.pdf")).toStdString(), ""};
    for (const std::string& path : failing) {
        SCOPED_TRACE(path);
        const IsolateTaskModel failed = PdfService::savePdfFile("%PDF-x", path);
        EXPECT_EQ(failed.status, IsolateTaskStatusEnum::failed);
        EXPECT_EQ(std::any_cast<std::string>(failed.data), "");
    }
    EXPECT_EQ(folderEntries(dir).size(), 12);
}

class PdfServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.setComposer(&simpleComposer);
        service.setUrlLauncher(launcher);
        service.setFolderPicker(
            std::make_shared<FunctionFolderPicker>([this](const std::string&) { return folder; }));
        service.init();
    }

    QTemporaryDir dir;
    std::optional<std::string> folder = dir.path().toStdString();
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    PdfService service;
};

TEST_F(PdfServiceTest, GeneratesTheReportOnTheWorkerAndOpensIt) {
    AlertRecorder alerts;
    QSignalSpy finished(&service, &PdfService::reportFinished);
    auto report = namedReport("Obra 7");
    std::vector<bool> loading;
    auto connection = QObject::connect(&AppWrapCubit::instance(), &CubitBase::changed, [&] {
        loading.push_back(AppWrapCubit::instance().state().isLoading);
    });
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));
    QObject::disconnect(connection);

    const QString path = dir.filePath(QStringLiteral("Obra 7-050324140709.pdf"));
    EXPECT_EQ(report->path, path.toStdString());
    const auto reply = finished.at(0).at(0).value<IsolateTaskModel>();
    EXPECT_TRUE(reply.isSuccess());
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(readPdfText(path).pageText(1).contains(QStringLiteral("Conteúdo de Obra 7")));
    EXPECT_EQ(readPdfInfo(path).at("Title"), "Obra 7");
    EXPECT_EQ(folderEntries(dir), QStringList{QFileInfo(path).fileName()});
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::success, "Relatório gerado com sucesso"}));
    ASSERT_GE(loading.size(), 2u);
    EXPECT_TRUE(loading.front());
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_EQ(AppWrapCubit::instance().state().loadingMessage, "Gerando relatório");
}

// A user of the English or Spanish screens asks for a report: the report is in Portuguese, and
// the screens keep their own language afterwards.
TEST_F(PdfServiceTest, TheReportIsInPortugueseAndTheScreensKeepTheirLanguage) {
    const double value = 1234.5;
    service.setComposer([value](PdfController& pdf, const ReportModel& report, DeviceTypeEnum) {
        buildFooter(pdf);
        buildHeader(pdf, report);
        pdf.addSync(
            buildTitle(UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt)));
    });
    for (const char* screens : {"en_US", "es_ES"}) {
        SCOPED_TRACE(screens);
        FormattingLocale::setCurrent(screens);
        const std::string onScreen =
            UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt);
        QSignalSpy finished(&service, &PdfService::reportFinished);
        auto report = namedReport(std::string("Obra ") + screens);
        service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(FormattingLocale::current(), screens);
        EXPECT_EQ(UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt),
                  onScreen);
        std::string printed;
        {
            const FormattingLocale::Scope portuguese("pt_BR");
            printed = UnitFormatHelper::formatScaled(value, UnitScaleEnum::one, UnitEnum::volt);
        }
        if (printed == onScreen)
            continue;  // Spanish writes this number as Portuguese does
        const QString text = readPdfText(QString::fromStdString(report->path)).pageText(1);
        EXPECT_TRUE(text.contains(QString::fromStdString(printed).replace(QChar(0x202F), ' ')) ||
                    text.contains(QString::fromStdString(printed)))
            << text.toStdString();
    }
    FormattingLocale::setCurrent("pt_BR");
}

TEST_F(PdfServiceTest, NoFolderShowsInvalidPathAndGeneratesNothing) {
    AlertRecorder alerts;
    QSignalSpy finished(&service, &PdfService::reportFinished);
    folder.reset();
    auto report = namedReport("Obra 7");
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::failed, "Caminho inválido"}));
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(folderEntries(dir).isEmpty());
}

TEST_F(PdfServiceTest, WorkerFailureAnswersFailedAndReplacesTheWorker) {
    AlertRecorder alerts;
    QStringList logged;
    static QStringList* log = nullptr;
    log = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { log->append(message); });

    bool failNext = true;
    service.setComposer(
        [&failNext](PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind) {
            if (std::exchange(failNext, false))
                throw std::runtime_error("composição quebrou");
            simpleComposer(pdf, report, kind);
        });
    QSignalSpy finished(&service, &PdfService::reportFinished);
    auto report = namedReport("Obra 7");
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));
    qInstallMessageHandler(previous);

    const auto reply = finished.at(0).at(0).value<IsolateTaskModel>();
    EXPECT_EQ(reply.status, IsolateTaskStatusEnum::failed);
    EXPECT_EQ(service.pendingRequests(), 0);
    EXPECT_TRUE(launcher->opened.empty());
    EXPECT_TRUE(folderEntries(dir).isEmpty());
    EXPECT_FALSE(AppWrapCubit::instance().state().isLoading);
    EXPECT_TRUE(logged.filter(QStringLiteral("PDFService Isolate Error ")).size() == 1)
        << logged.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts().back(),
              (AlertRecorder::Alert{ResponseStatusEnum::failed, "Falha ao gerar relatório"}));

    // The replacement worker serves the next request.
    service.generateReport(*report, DeviceTypeEnum::milliohmmeter);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.at(1).at(0).value<IsolateTaskModel>().isSuccess());
    EXPECT_EQ(launcher->opened.size(), 1u);
}

}  // namespace
}  // namespace zelmor
