#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace zelmor {

// Rows of texts for a table card: white at even positions and grey at odd ones, every text at
// the card's alignment. The rows are kept as given; nothing is built per row until it is drawn.
class StripedRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    StripedRowsModel(std::vector<QStringList> rows, int columns, Qt::Alignment textAlignment,
                     QObject* parent = nullptr);

    // The colour of the row at `row`.
    static QColor stripeColor(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QStringList> _rows;
    int _columns;
    Qt::Alignment _textAlignment;
};

}  // namespace zelmor
