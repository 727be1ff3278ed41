// PDF reports. Sample-table pages (the bulk of a long megohmmeter report) composed and painted
// through the program's composer, header and footer included, against their floor: a bare
// QPdfWriter loop that draws the same cells with the same fonts. Pages per second are reported
// as the counter pages_per_s and the ratio of the two is printed at the end.
//
// Memory must not grow faster than the pages' own text: the peak resident memory each document
// adds is reported for 100 and 1,000 pages as extra_peak_MiB.
//
// A report with ten 4000 × 3000 JPEG photographs, each drawn as a report picture (fitted into
// 250 × 200), composed and saved: its time and its file size (file_MB).
//
// Reports whose remark is a mebibyte of words, or 100,000 lines: composed and painted whole.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "peak_memory.h"
#include "ratio_reporter.h"
#include "report/app_pdf_text_styles.h"
#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"
#include "report/pdf_service.h"
#include "report/report_composition.h"

namespace {

using zelmor::bench::ExtraPeakMemory;

using namespace zelmor;

// Rows of a sample table that fill one page below its repeated header row: (662 − 30) / 30.
constexpr int kRowsPerPage = 21;

std::shared_ptr<const PdfAssets> assets() {
    static const auto loaded = std::make_shared<const PdfAssets>(PdfAssets::load());
    return loaded;
}

std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("zelmor-pdf-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The cells of a megohmmeter sample table: time, voltage, resistance, current.
std::vector<std::array<std::string, 4>> sampleRows(int count) {
    std::vector<std::array<std::string, 4>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int seconds = k * 5;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        rows.push_back({time, std::to_string(4990 + k % 17) + "\u202FV",
                        std::to_string(100 + k % 900) + ",25\u202FGΩ",
                        std::to_string(10 + k % 90) + ",5\u202FnA"});
    }
    return rows;
}

const std::array<std::string, 4> kHeader{"Tempo", "Tensão", "Resistência", "Corrente"};

std::unique_ptr<ReportMegohmmeterModel> benchReport() {
    auto report = std::make_unique<ReportMegohmmeterModel>();
    report->name = "Subestação Norte";
    return report;
}

// range(1): with the header and footer bands (1) or the table alone (0).
void BM_SampleTablePages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const bool bands = state.range(1) != 0;
    const auto rows = sampleRows(pages * kRowsPerPage);
    const auto report = benchReport();
    double extraPeak = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ExtraPeakMemory memory;
        PdfController pdf(assets());
        if (bands) {
            buildFooter(pdf);
            buildHeader(pdf, *report);
        }
        pdf.addTableSync(buildGrid({kHeader.begin(), kHeader.end()},
                                   TableRows(rows.size(), [&rows](std::size_t at) {
                                       return TableRows::Row(rows[at].begin(), rows[at].end());
                                   })));
        const QByteArray document = pdf.toPdf();
        bytes = static_cast<std::size_t>(document.size());
        extraPeak = memory.mebibytes();
        if (pdf.pageCount() != pages)
            state.SkipWithError("unexpected page count");
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["extra_peak_MiB"] = extraPeak;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SampleTablePages)
    ->ArgNames({"pages", "bands"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same cells, fills and fonts straight onto a QPdfWriter, no composer.
void BM_BareQPdfWriter(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const auto rows = sampleRows(pages * kRowsPerPage);
    AppPdfTextStyles::registerFonts(*assets());
    double extraPeak = 0;
    for (auto _ : state) {
        const ExtraPeakMemory memory;
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(40, 40, 40, 0), QPageLayout::Point));
        QPainter painter(&writer);
        const QFont regular = AppPdfTextStyles::pdfGilroy();
        const QFont bold = AppPdfTextStyles::pdfGilroyBoldS();
        const double width = 515.0 / 4;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int onPage = static_cast<int>(r % kRowsPerPage);
            if (onPage == 0) {
                if (r > 0)
                    writer.newPage();
                painter.setFont(bold);
                for (int c = 0; c < 4; ++c) {
                    const QRectF cell(c * width, 90, width, 30);
                    painter.fillRect(cell, PdfConstants::pdfRedZelmor);
                    painter.setPen(Qt::white);
                    painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(kHeader[c]));
                }
                painter.setFont(regular);
            }
            for (int c = 0; c < 4; ++c) {
                const QRectF cell(c * width, 120 + onPage * 30, width, 30);
                painter.fillRect(cell,
                                 r % 2 == 0 ? PdfConstants::pdfWhite : PdfConstants::pdfGrayLight);
                painter.setPen(PdfConstants::pdfBlackFont);
                painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(rows[r][c]));
            }
        }
        painter.end();
        extraPeak = memory.mebibytes();
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["extra_peak_MiB"] = extraPeak;
}
BENCHMARK(BM_BareQPdfWriter)
    ->ArgName("pages")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 4000 × 3000 camera-like JPEG: a gradient with sensor noise, so it compresses like a photo.
QByteArray cameraPhoto(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = noise(random);
            line[x] = qRgb(std::clamp(x / 16 + n, 0, 255), std::clamp(y / 12 + n, 0, 255),
                           std::clamp((x + y) / 28 + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

void BM_TenPhotographsReport(benchmark::State& state) {
    std::vector<QByteArray> photos;
    double inputMB = 0;
    for (int i = 0; i < 10; ++i) {
        photos.push_back(cameraPhoto(i));
        inputMB += static_cast<double>(photos.back().size()) / 1e6;
    }
    const auto report = benchReport();
    const std::string path = (benchFolder() / "photos.pdf").string();
    double fileMB = 0;
    for (auto _ : state) {
        PdfController pdf(assets());
        buildFooter(pdf);
        buildHeader(pdf, *report);
        for (std::size_t i = 0; i < photos.size(); ++i) {
            // As a report picture: title, the photo fitted into 250 × 200 on the page width.
            PdfBlock block;
            block.place(buildTitle("Imagem " + std::to_string(i + 1)), 0, 0);
            const PdfBlock picture =
                buildImage(PdfPicture::fromBytes(photos[i]), QSizeF(515, 200), QSizeF(250, 200), 0,
                           {.forceBoxResize = true, .hasBackground = false, .hasBorder = false});
            block.place(picture, 0, 20);
            block.setHeight(picture.height() + 40);
            pdf.addAsync(block);
        }
        const IsolateTaskModel saved = PdfService::savePdfFile(pdf.toPdf(), path);
        if (!saved.isSuccess())
            state.SkipWithError("the report was not saved");
        fileMB = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    }
    state.counters["file_MB"] = fileMB;
    state.counters["photos_in_MB"] = inputMB;
}
BENCHMARK(BM_TenPhotographsReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A report whose remark is a user's long text, composed and painted whole as the worker does
// (range 0: a mebibyte of words in one paragraph; 1: 100,000 short lines): its pages, the peak
// memory it adds and the file's size.
void BM_LongRemarkReport(benchmark::State& state) {
    std::string remark;
    if (state.range(0) == 0) {
        for (int i = 0; remark.size() < 1024 * 1024; ++i)
            remark += "palavra" + std::to_string(i % 1000) + ' ';
    } else {
        for (int i = 0; i < 100000; ++i)
            remark += "linha " + std::to_string(i) + '\n';
    }
    TestPtr test = makeTestForDeviceType(DeviceTypeEnum::milliohmmeter);
    test->device->type = DeviceTypeEnum::milliohmmeter;
    ReportMilliohmmeterModel report(TestList{test});
    report.name = "Subestação Norte";
    report.comment = remark;
    double extraPeak = 0;
    double fileMB = 0;
    int pages = 0;
    for (auto _ : state) {
        const ExtraPeakMemory memory;
        PdfController pdf(assets());
        composeReport(pdf, report, DeviceTypeEnum::milliohmmeter);
        const QByteArray document = pdf.toPdf();
        extraPeak = memory.mebibytes();
        fileMB = static_cast<double>(document.size()) / 1e6;
        pages = pdf.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["extra_peak_MiB"] = extraPeak;
    state.counters["file_MB"] = fileMB;
}
BENCHMARK(BM_LongRemarkReport)
    ->ArgName("short_lines")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    zelmor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* pages : {"100", "1000"}) {
        for (const char* bands : {"0", "1"}) {
            reporter.printRatio(std::string("BM_SampleTablePages/pages:") + pages +
                                    "/bands:" + bands + "/real_time",
                                std::string("BM_BareQPdfWriter/pages:") + pages + "/real_time");
        }
    }
    std::filesystem::remove_all(benchFolder());
    benchmark::Shutdown();
    return 0;
}
