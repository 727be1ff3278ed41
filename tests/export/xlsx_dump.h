#pragma once

// Reads a workbook back with an independent reader (openpyxl, in a separate python process) and
// holds what it found, so that tests compare the file as another program sees it.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zelmor::xlsxdump {

struct Cell {
    enum class Type { empty, text, number, other };

    Type type = Type::empty;
    std::string text;  // a text, or the reader's description of an "other" value
    double number = 0.0;

    // Numbers are equal to 16 significant digits, what the file keeps of a double.
    friend bool operator==(const Cell& a, const Cell& b);
};

Cell text(std::string value);
Cell number(double value);
Cell empty();
std::ostream& operator<<(std::ostream& out, const Cell& cell);

using Row = std::vector<Cell>;

struct Sheet {
    std::string name;
    // Row numbers (from 1) and cells of the rows that hold a value, from column A to the row's
    // last value.
    std::vector<std::uint32_t> rowNumbers;
    std::vector<Row> rows;
};

// The workbook's sheets; a file the reader cannot read fails the running test (and gives none).
std::vector<Sheet> readWorkbook(const std::filesystem::path& file);

// The only sheet of a workbook; fails the running test when there is not exactly one.
Sheet readOnlySheet(const std::filesystem::path& file);

// The names of the entries of a folder, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

}  // namespace zelmor::xlsxdump
