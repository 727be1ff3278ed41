/*
 * Runs a python script on a workbook and turns the JSON it prints into sheets of typed cells.
 * readWorkbook() starts the process, waits for it and passes each cell to cellFromJson();
 * readOnlySheet() builds on it for workbooks of one sheet. The text(), number() and empty()
 * helpers make the cells a test expects, and operator== and operator<< let googletest compare and
 * print them.
 */
#include "export/xlsx_dump.h"

#include <algorithm>
#include <cmath>

#include <QProcess>

#include <gtest/gtest.h>

#include "domain/enums/enum_table.h"

namespace zelmor::xlsxdump {

bool operator==(const Cell& a, const Cell& b) {
    if (a.type != b.type) {
        return false;
    }
    if (a.type == Cell::Type::number) {
        // The tolerance grows with the larger magnitude: around 1000 it is 1e-12. Two zeros are
        // equal (0 <= 0), zero differs from any other number, and NaN equals nothing.
        const double scale = std::max(std::abs(a.number), std::abs(b.number));
        return std::abs(a.number - b.number) <= scale * 1e-15;
    }
    return a.text == b.text;
}

Cell text(std::string value) {
    return Cell{Cell::Type::text, std::move(value), 0.0};
}

Cell number(double value) {
    return Cell{Cell::Type::number, {}, value};
}

Cell empty() {
    return Cell{};
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    switch (cell.type) {
        case Cell::Type::empty:
            return out << "empty";
        case Cell::Type::text:
            return out << "text \"" << cell.text << '"';
        case Cell::Type::number:
            // Two forms, because std::to_string has six fixed decimals: 1e-9 prints as "0.000000
            // (1e-09)".
            return out << "number " << std::to_string(cell.number) << " (" << cell.number << ')';
        case Cell::Type::other:
            return out << "other " << cell.text;
    }
    return out;
}

namespace {

Cell cellFromJson(const Json& json) {
    if (json.is_null()) {
        return empty();
    }
    if (json.contains("text")) {
        return text(json["text"].get<std::string>());
    }
    if (json.contains("number")) {
        return number(json["number"].get<double>());
    }
    // An object with neither key; "?" stands in when it carries no description either.
    return Cell{Cell::Type::other, json.value("other", std::string("?")), 0.0};
}

}  // namespace

std::vector<Sheet> readWorkbook(const std::filesystem::path& file) {
    QProcess python;
    python.start(QStringLiteral(ZELMOR_PYTHON3),
                 {QStringLiteral(ZELMOR_XLSX_DUMP_SCRIPT), QString::fromStdString(file.string())});
    // waitForFinished() is also false when python could not be started, or still runs after 120
    // seconds.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl cannot read " << file << ": "
                      << python.readAllStandardError().toStdString()
                      << python.errorString().toStdString();
        return {};
    }
    const Json json = Json::parse(python.readAllStandardOutput().toStdString());
    std::vector<Sheet> sheets;
    for (const Json& sheetJson : json.at("sheets")) {
        Sheet sheet;
        sheet.name = sheetJson.at("name").get<std::string>();
        for (const Json& row : sheetJson.at("rows")) {
            // Each row is a pair: its number, then its list of cells.
            sheet.rowNumbers.push_back(row.at(0).get<std::uint32_t>());
            Row cells;
            for (const Json& cell : row.at(1)) {
                cells.push_back(cellFromJson(cell));
            }
            sheet.rows.push_back(std::move(cells));
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

Sheet readOnlySheet(const std::filesystem::path& file) {
    std::vector<Sheet> sheets = readWorkbook(file);
    if (sheets.size() != 1) {
        ADD_FAILURE() << file << " holds " << sheets.size() << " sheets, not one";
        return {};
    }
    return std::move(sheets.front());
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no particular order, so sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zelmor::xlsxdump
