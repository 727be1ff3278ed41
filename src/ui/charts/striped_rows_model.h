#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

#include "core/extensions/table_rows.h"

namespace zelmor {

// Rows of texts for a table card: white at even positions and grey at odd ones, every text at
// the card's alignment. A row's texts are made when the view asks for it, so a table of a
// million samples holds no texts but those of the rows on screen.
class StripedRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    StripedRowsModel(TableRows rows, int columns, Qt::Alignment textAlignment,
                     QObject* parent = nullptr);

    // The colour of the row at `row`.
    static QColor stripeColor(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QStringList& _row(int row) const;

    TableRows _rows;
    // The view asks for every cell and role of a row in turn; the row last made serves them.
    mutable int _cachedRow = -1;
    mutable QStringList _cached;
    int _columns;
    Qt::Alignment _textAlignment;
};

}  // namespace zelmor
