/*
 * Wraps a finished list of rows in the same read-by-index form as generated ones.
 */
#include "core/extensions/table_rows.h"

namespace zelmor {

TableRows::TableRows(std::vector<Row> rows) : _count(rows.size()) {
    // Copies of the table share this one list instead of duplicating its texts.
    auto held = std::make_shared<const std::vector<Row>>(std::move(rows));
    _rowAt = [held](std::size_t index) { return held->at(index); };
}

}  // namespace zelmor
