#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "export/xlsx_sheet_writer.h"

namespace zelmor {

// One column of a sheet layout: its header text and how its cell is taken from the source of a
// row (a record, or one sample of a record). A layout is a constant array of these, so a
// column's header and its content are written side by side and cannot drift apart.
template <typename Source>
struct XlsxColumn {
    std::string_view header;
    void (*cell)(XlsxRow& row, const Source& source);
};

template <typename Source, std::size_t N>
using XlsxLayout = std::array<XlsxColumn<Source>, N>;

// The headers of `layout` as the next row (row 1 of a new sheet), as text cells.
template <typename Source, std::size_t N>
void appendXlsxHeader(XlsxSheetWriter& sheet, XlsxRow& row, const XlsxLayout<Source, N>& layout) {
    row.clear();
    for (const auto& column : layout) {
        row.text(column.header);
    }
    sheet.appendRow(row);
}

// One row of `layout` for `source`. `row` is scratch space, reused from row to row.
template <typename Source, std::size_t N>
void appendXlsxRow(XlsxSheetWriter& sheet, XlsxRow& row, const XlsxLayout<Source, N>& layout,
                   const Source& source) {
    row.clear();
    for (const auto& column : layout) {
        column.cell(row, source);
    }
    sheet.appendRow(row);
}

}  // namespace zelmor
