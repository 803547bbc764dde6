#pragma once
// The floors' grid: a bare table model of rows of texts, each cell read
// once, for a Qt table view to show.

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <vector>

namespace bench {

template <std::size_t Cols>
class TextRows : public QAbstractTableModel {
public:
    using Row = std::array<QString, Cols>;
    std::vector<Row> rows;

    // `change(rows)` in one model reset, as a grid shows a new set of rows.
    template <class Change>
    void reset(Change change) {
        beginResetModel();
        change(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(Cols); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }
};

}  // namespace bench
