#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

namespace zelmor {

// One asset's history as a report prints it. It is made on the screen side, where the asset's
// local logs are read and its trend charts drawn, and travels to the PDF worker as plain texts
// and PNG bytes, like the tests' chart pictures.
struct ReportAssetHistoryModel {
    struct Chart {
        std::string title;
        QByteArray png;  // empty: the chart is left out
    };

    // (label, value) rows over the table: the asset, its number of tests, its alerts.
    std::vector<std::pair<std::string, std::string>> summary;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;  // oldest test first
    std::string note;                            // explains a mark of the rows; may be empty
    std::vector<Chart> charts;                   // one per figure the tests have
};

}  // namespace zelmor
