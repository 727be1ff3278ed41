#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "core/extensions/test_result_view_data.h"

class QWidget;

namespace zelmor {

class CustomValuesInfoCard;

// The cards and layouts the result screens have in common, so the five kinds look alike.
namespace ResultCards {

using LabelValues = std::vector<TestResultViewData::LabelValue>;

// "Informações": the instrument and the test, plain rows, label and value 3 : 2.
CustomValuesInfoCard* information(const LabelValues& rows);
// "Resultados finais": the final values of a run, laid out as the information card.
CustomValuesInfoCard* finalResults(const LabelValues& rows);
// "Tabela de resultados": the results of a single-result test, striped, label and value 2 : 4.
CustomValuesInfoCard* resultsTable(const LabelValues& rows);

QStringList toQt(const std::vector<std::string>& texts);
std::vector<QStringList> toQt(const std::vector<std::vector<std::string>>& rows);

// Cards stacked at the top of a column as wide as a card, scrolling when they are taller than
// the page. Null cards are left out.
QWidget* cardColumn(const std::vector<QWidget*>& cards);
// The parts of a body side by side, each with its stretch, aligned at the top.
QWidget* row(const std::vector<std::pair<QWidget*, int>>& parts);

}  // namespace ResultCards

}  // namespace zelmor
