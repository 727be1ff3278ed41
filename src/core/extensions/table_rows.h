#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmor {

// The rows of a table of texts. A sample table makes each row when it is read, from the run's
// shared, unchanging samples and series: a screen reads the few rows it shows, the command line
// and the report read them one after another, and no one holds a million rows of texts.
class TableRows {
public:
    using Row = std::vector<std::string>;
    using RowAt = std::function<Row(std::size_t)>;

    TableRows() = default;
    // Rows held whole, for the short tables (one row per test).
    explicit TableRows(std::vector<Row> rows);
    // `count` rows made by `rowAt`, which may be called from any thread and any number of times.
    TableRows(std::size_t count, RowAt rowAt) : _count(count), _rowAt(std::move(rowAt)) {}

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    Row operator[](std::size_t index) const { return _rowAt(index); }

private:
    std::size_t _count = 0;
    RowAt _rowAt;
};

}  // namespace zelmor
