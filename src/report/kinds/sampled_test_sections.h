#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <QByteArray>

#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"

namespace zelmor {

// The sections that the kinds with sample series (megohmmeter, microohmmeter) share after a
// test's information grid: its chart pictures and its full sample table.
namespace SampledTestSections {

// One chart picture: whether the report asks for it, its title and its PNG bytes (empty when
// it was not drawn, which leaves the block and its title out).
struct ChartPicture {
    bool wanted;
    std::string title;
    const QByteArray& png;
};

// The wanted pictures, in the order given.
void placeCharts(PdfController& pdf, std::initializer_list<ChartPicture> charts);

// Sample k was taken k × 5 seconds after the start: "00:00:05" for k = 1.
std::string sampleTime(std::size_t k);

// "Tabela de resultados completa" over the sample table, placed as a table. The next block
// starts 40 below the table's end.
void placeSampleTable(PdfController& pdf, PdfTable table);

}  // namespace SampledTestSections

}  // namespace zelmor
