#pragma once

#include <QByteArray>
#include <QSize>

#include "ui/charts/chart_inputs.h"

namespace zelmor {

// The chart as a report embeds it: the picture variant (no frame, larger texts, no animation)
// drawn at `logicalSize` with a pixel ratio of 1, encoded as PNG. Empty bytes for a chart
// without values or when drawing fails. Synchronous; GUI thread only (a QApplication must
// exist).
QByteArray renderChartPng(const LineChartInput& input, QSize logicalSize = {1024, 600});
QByteArray renderChartPng(const ColumnChartInput& input, QSize logicalSize = {1024, 600});

}  // namespace zelmor
