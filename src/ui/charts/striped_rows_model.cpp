/*
 * Serves table rows to a view, turning one row at a time into QStrings and deriving its stripe
 * colour from its position. Cell texts go from data() through _row(), which keeps the last row
 * made.
 */
#include "ui/charts/striped_rows_model.h"

#include <QColor>

#include "ui/styles/app_colors.h"

namespace zelmor {

StripedRowsModel::StripedRowsModel(TableRows rows, int columns,
                                   Qt::Alignment textAlignment, QObject* parent)
    : QAbstractTableModel(parent),
      _rows(std::move(rows)),
      _columns(columns),
      _textAlignment(textAlignment) {}

QColor StripedRowsModel::stripeColor(int row) {
    return QColor(row % 2 == 0 ? AppColors::white : AppColors::sidebarGrey);
}

// The row must exist, which data() checks first. The returned list changes as soon as another row
// is asked for, so it must not be kept.
const QStringList& StripedRowsModel::_row(int row) const {
    if (row != _cachedRow) {
        _cached.clear();
        for (const std::string& text : _rows[std::size_t(row)]) {
            _cached.append(QString::fromStdString(text));
        }
        _cachedRow = row;
    }
    return _cached;
}

// A table has no child rows, so a valid parent has none.
int StripedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

int StripedRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : _columns;
}

QVariant StripedRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= _rows.size()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // value() gives an empty text when the row is shorter than the column count.
            return _row(index.row()).value(index.column());
        case Qt::TextAlignmentRole:
            return int(_textAlignment);
        case Qt::BackgroundRole:
            return stripeColor(index.row());
        case Qt::ForegroundRole:
            return QColor(AppColors::text);
        default:
            return {};
    }
}

}  // namespace zelmor
