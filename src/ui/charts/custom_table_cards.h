#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/extensions/table_rows.h"

class QLabel;
class QScrollArea;
class QTableView;

namespace zelmor {

// The widths of columns sharing `width` by their weights, each at least its minimum (see the
// definition for how the room is shared when some are not).
std::vector<int> fitColumnWidths(int width, const std::vector<int>& weights,
                                 const std::vector<int>& minWidths);

class StripedRowsModel;

// The rows a table card shows: made when drawn (TableRows), or held whole for short tables.
struct TableCardRows {
    TableRows rows;
    TableCardRows(TableRows made) : rows(std::move(made)) {}
    TableCardRows(const std::vector<QStringList>& held);
    TableCardRows(std::initializer_list<QStringList> held)
        : TableCardRows(std::vector<QStringList>(held)) {}
};

// A card with a title band, a thin divider, the column titles and a scrolling table whose rows
// alternate white and light grey. Column widths follow the weights, in the titles and the rows
// alike. The rows live in a model and are drawn by one view, so 100,000 of them scroll as
// smoothly as ten.
class CustomTableCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;

    const QString& title() const { return _title; }
    QTableView* table() const { return _table; }
    QLabel* titleLabel() const { return _titleLabel; }
    // The divider and the column titles; hidden when there are no titles.
    QWidget* headerLine() const { return _headerLine; }
    const std::vector<int>& columnWeights() const { return _weights; }
    const std::vector<QLabel*>& columnTitles() const { return _columnTitles; }

protected:
    // `textAlignment` places the row texts in their cells, `alignment` the column titles.
    CustomTableCard(const QString& title, QStringList header, TableCardRows rows,
                    std::vector<int> columnWeights, Qt::Alignment textAlignment,
                    Qt::Alignment alignment, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fitColumns();
    void _measureColumns();

    QString _title;
    std::vector<int> _weights;
    // The narrowest each column may be: its title and its texts whole.
    std::vector<int> _minWidths;
    QScrollArea* _titlesScroll = nullptr;
    QWidget* _titles = nullptr;
    QLabel* _titleLabel = nullptr;
    QWidget* _headerLine = nullptr;
    std::vector<QLabel*> _columnTitles;
    QTableView* _table = nullptr;
    StripedRowsModel* _model = nullptr;
};

// "Tabela de resultados" with three equal columns (time, resistance, current).
class CustomTableThreeValuesCard : public CustomTableCard {
    Q_OBJECT

public:
    CustomTableThreeValuesCard(QStringList header, TableCardRows rows, QWidget* parent = nullptr);
};

// "Tabela de resultados" with four equal columns (time, voltage, resistance, current).
class CustomTableFourValuesCard : public CustomTableCard {
    Q_OBJECT

public:
    CustomTableFourValuesCard(QStringList header, TableCardRows rows, QWidget* parent = nullptr);
};

// "Tabela de ensaios": one row per test, any number of columns sized by their weights.
class CustomTableDynamicValuesCard : public CustomTableCard {
    Q_OBJECT

public:
    CustomTableDynamicValuesCard(QStringList header, TableCardRows rows,
                                 std::vector<int> columnWeights,
                                 Qt::Alignment textAlignment = Qt::AlignCenter,
                                 Qt::Alignment alignment = Qt::AlignCenter,
                                 QWidget* parent = nullptr);
};

}  // namespace zelmor
