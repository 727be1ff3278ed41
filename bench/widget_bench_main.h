#pragma once

// The main of benchmarks that draw the program's widgets: Qt's offscreen platform, the program's
// theme and number formatting, then every benchmark, then the ratio of each measured operation
// to its floor.

#include <cstdlib>
#include <utility>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "domain/format/formatting_locale.h"
#include "ratio_reporter.h"
#include "ui/styles/app_theme.h"

namespace zelmor::bench {

// (operation, floor) benchmark names.
using Ratios = std::vector<std::pair<const char*, const char*>>;

inline int runWidgetBenchmarks(int argc, char** argv, const Ratios& ratios,
                               QtMessageHandler messageHandler = nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (messageHandler != nullptr) qInstallMessageHandler(messageHandler);
    QApplication app(argc, argv);
    AppTheme::apply(app);
    FormattingLocale::setCurrent("pt_BR");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [operation, floor] : ratios) reporter.printRatio(operation, floor);
    benchmark::Shutdown();
    return 0;
}

}  // namespace zelmor::bench
