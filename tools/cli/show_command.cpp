/*
 * Prints test files as aligned text or as one JSON line per file. Each file is loaded, turned into
 * a TestResultViewData and written by either the print functions or viewJson. The locale is set
 * once, after it has been checked and before any view is built, because the values are formatted
 * under it. A file that fails is reported and the loop goes on; the exit status remembers the
 * failure.
 */
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli_common.h"
#include "core/adapters/test_file_adapter.h"
#include "core/extensions/test_result_view_data.h"
#include "domain/format/formatting_locale.h"

namespace zelmor::cli {

namespace {

// Terminal columns of a UTF-8 text, counting code points (our texts hold no wide characters).
std::size_t displayWidth(const std::string& text) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so masking with
    // 0xC0 gives 0x80 and they are skipped. "Informações" has 13 bytes but counts 11.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t width) {
    // Padding goes by columns, since std::setw would count bytes and shift the lines that have
    // accents.
    const std::size_t shown = displayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

void printLabelValues(std::ostream& out, const std::string& title,
                      const std::vector<TestResultViewData::LabelValue>& rows) {
    if (rows.empty()) {
        return;
    }
    // The widest label sets the column, so the values start at the same place within one block.
    std::size_t width = 0;
    for (const auto& [label, value] : rows) {
        width = std::max(width, displayWidth(label));
    }
    out << title << '\n';
    for (const auto& [label, value] : rows) {
        out << "  " << padded(label, width) << "  " << value << '\n';
    }
}

void printTable(std::ostream& out, const TestResultViewData& view) {
    if (view.tableHeader.empty()) {
        return;
    }
    std::vector<std::size_t> widths;
    for (const auto& cell : view.tableHeader) {
        widths.push_back(displayWidth(cell));
    }
    // Rows are made as they are read; measuring them first costs a second pass of formatting
    // but never holds the whole table.
    for (std::size_t at = 0; at < view.tableRows.size(); ++at) {
        const TableRows::Row row = view.tableRows[at];
        // Cells beyond the header's columns are not measured; printRow writes them without
        // padding.
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], displayWidth(row[i]));
        }
    }
    auto printRow = [&](const std::vector<std::string>& row) {
        out << ' ';
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The last column is not padded, so lines carry no trailing blanks.
            const bool last = i + 1 == row.size();
            // One blank stands before each cell, and the one written ahead of the loop makes the
            // indent two, as in the label blocks.
            out << ' ' << (last ? row[i] : padded(row[i], i < widths.size() ? widths[i] : 0));
        }
        out << '\n';
    };
    out << "Tabela\n";
    printRow(view.tableHeader);
    for (std::size_t at = 0; at < view.tableRows.size(); ++at) {
        printRow(view.tableRows[at]);
    }
}

Json labelValuesJson(const std::vector<TestResultViewData::LabelValue>& rows) {
    Json json = Json::array();
    for (const auto& [label, value] : rows) {
        // Pairs stay two-element arrays, which keeps their order and lets a label appear twice; an
        // object would merge equal keys.
        json.push_back(Json::array({label, value}));
    }
    return json;
}

Json viewJson(const std::string& file, const TestResultViewData& view) {
    Json json = Json::object();
    json["file"] = file;
    json["info"] = labelValuesJson(view.info);
    json["results"] = labelValuesJson(view.results);
    Json table = Json::object();
    table["header"] = view.tableHeader;
    Json rows = Json::array();
    for (std::size_t at = 0; at < view.tableRows.size(); ++at) {
        rows.push_back(view.tableRows[at]);
    }
    table["rows"] = std::move(rows);
    json["table"] = std::move(table);
    return json;
}

}  // namespace

// Each test as its result screen shows it, formatted in the chosen locale.
int runShow(const std::vector<std::string>& args) {
    const std::optional<CommandLine> parsed =
        parseCommandLine(args, "show", {"--json"}, {"--locale"});
    if (!parsed)
        return kExitUsage;
    const bool asJson = parsed->has("--json");
    const std::string locale = parsed->option("--locale", "pt_BR");
    // Checked before the files, so a bad locale ends the run with no output on standard output.
    if (!FormattingLocale::isSupported(locale)) {
        std::cerr << "zelmor-cli show: unsupported locale '" << locale
                  << "' (pt_BR, en_US or es_ES)\n";
        return kExitUsage;
    }
    const std::vector<std::string>& files = parsed->files;
    if (files.empty()) {
        printUsage();
        return kExitUsage;
    }
    FormattingLocale::setCurrent(locale);

    int status = kExitOk;
    bool first = true;
    for (const auto& file : files) {
        try {
            TestPtr test = TestFileAdapter::loadFromFile(file);
            const TestResultViewData view = buildTestResultViewData(*test);
            if (asJson) {
                std::cout << dumpLine(viewJson(file, view)) << '\n';
            } else {
                // The block is gathered first because table rows are still being formatted while
                // it is written; an exception halfway then leaves no partial block on standard
                // output.
                std::ostringstream text;
                if (!first) {
                    text << '\n';
                }
                text << "== " << file << " ==\n";
                printLabelValues(text, "Informações", view.info);
                printLabelValues(text, "Resultados finais", view.results);
                printTable(text, view);
                std::cout << text.str();
            }
        } catch (const std::exception& error) {
            // Later successes do not reset this, so one bad file among many still gives
            // kExitFailed.
            status = kExitFailed;
            if (asJson) {
                Json line = Json::object();
                // With --json a failure also takes a line on standard output, so the lines match
                // the files one to one and in order.
                line["file"] = file;
                line["error"] = error.what();
                std::cout << dumpLine(line) << '\n';
            } else {
                std::cerr << file << ": " << error.what() << '\n';
            }
        }
        // Set after a failed file too, so the blank line depends on the position in the list and
        // not on what was printed before.
        first = false;
    }
    return status;
}

}  // namespace zelmor::cli
