/*
 * Turns the words of a chart command into one PNG file. The words are checked first, then the logs
 * are loaded, then each log is checked against the requested series, and only then is the Qt
 * application started, the picture drawn and its bytes written. A step that fails returns at once
 * with a usage or failure status, so the output file is not touched before a picture exists. On
 * success the output path is printed to std::cout.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>

#include "core/helpers/regular_file.h"

#include "cli_common.h"
#include "drawing_application.h"
#include "core/adapters/test_file_adapter.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/test_megohmmeter_model.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/test_chart_inputs.h"
#include "ui/styles/app_theme.h"

namespace zelmor::cli {

namespace {

constexpr const char* kPrefix = "zelmor-cli chart: ";

// No value means "not a line series", which covers both "merged" and unknown words; runChart tells
// the two apart.
std::optional<TestChartSeriesEnum> lineSeriesOf(const std::string& name) {
    if (name == "voltage")
        return TestChartSeriesEnum::voltage;
    if (name == "resistance")
        return TestChartSeriesEnum::resistance;
    if (name == "current")
        return TestChartSeriesEnum::current;
    return std::nullopt;
}

// The picture is drawn by the program's own chart widgets.
QByteArray drawPicture(const std::variant<LineChartInput, ColumnChartInput>& input) {
    // The application needs a name here: it has to live until the rendering has returned, and an
    // unnamed result would be destroyed at the end of this statement.
    const auto app = startDrawingApplication();
    return std::visit([](const auto& chart) { return renderChartPng(chart); }, input);
}

}  // namespace

// Draws the chart picture a report embeds for logs: one series of one megohmmeter or
// microohmmeter log, or the final resistances of several megohmmeter logs side by side.
int runChart(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed =
        parseCommandLine(args, "chart", {}, {"--series", "--out"});
    if (!parsed)
        return kExitUsage;
    const std::string series = parsed->option("--series");
    const std::string out = parsed->option("--out");
    const std::vector<std::string>& files = parsed->files;
    const std::optional<TestChartSeriesEnum> lineSeries = lineSeriesOf(series);
    // A missing --series arrives as an empty string and is refused here too.
    if (!lineSeries && series != "merged") {
        std::cerr << kPrefix << "--series must be voltage, resistance, current or merged\n";
        return kExitUsage;
    }
    if (out.empty() || files.empty()) {
        printUsage();
        return kExitUsage;
    }
    if (lineSeries && files.size() != 1) {
        std::cerr << kPrefix << "--series " << series << " draws one log; use merged for several\n";
        return kExitUsage;
    }

    const std::optional<std::vector<TestPtr>> loaded = loadLogs(files, "chart");
    if (!loaded)
        return kExitFailed;
    const std::vector<TestPtr>& tests = *loaded;

    // Starts as an empty LineChartInput; both modes below replace it before anything is drawn.
    std::variant<LineChartInput, ColumnChartInput> input;
    FormattingLocale::setCurrent("pt_BR");
    // loadLogs gives one test per file in the same order, so files[i] names the log of tests[i].
    // In line mode there is exactly one log and the loop fills the input; in merged mode it only
    // checks the logs.
    for (std::size_t i = 0; i < tests.size(); ++i) {
        TestModel& test = *tests[i];
        const std::string kind(enumName(test.kind()));
        if (lineSeries) {
            const std::optional<LineChartInput> line = lineChartInputFor(test, *lineSeries);
            if (!line) {
                std::cerr << kPrefix << files[i] << ": a " << kind << " log has no " << series
                          << " series\n";
                return kExitFailed;
            }
            if (line->values.empty()) {
                std::cerr << kPrefix << files[i] << ": the log has no samples\n";
                return kExitFailed;
            }
            input = *line;
        } else if (test.kind() != DeviceTypeEnum::megohmmeter) {
            std::cerr << kPrefix << files[i] << ": a " << kind
                      << " log has no final resistance to compare; merged takes megohmmeter logs\n";
            return kExitFailed;
        } else if (static_cast<const TestMegohmmeterModel&>(test).data->empty()) {
            std::cerr << kPrefix << files[i] << ": the log has no samples\n";
            return kExitFailed;
        }
    }
    // Built only after each log has passed the loop, so the merged chart gets nothing but
    // megohmmeter logs with samples.
    if (!lineSeries) {
        input = mergedResistanceChartInput(tests);
    }

    const QByteArray png = drawPicture(input);
    // An empty array is the sign of a failed drawing; the held Qt messages go out first, as they
    // may hold the cause.
    if (png.isEmpty()) {
        printHeldQtMessages();
        std::cerr << kPrefix << "the chart could not be drawn\n";
        return kExitFailed;
    }
    // The name's bytes are used as given: a name that is not UTF-8 must not become another one
    // on its way through a QString.
    std::string reason;
    // A view into the bytes of png, not a copy, so png must stay unchanged until the write is
    // done.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(png.data()),
                                              static_cast<std::size_t>(png.size()));
    if (!replaceFileContents(std::filesystem::path(out), bytes, reason)) {
        std::cerr << kPrefix << "cannot write " << out << ": " << reason << '\n';
        return kExitFailed;
    }
    std::cout << out << '\n';
    return kExitOk;
}

}  // namespace zelmor::cli
